import { useState } from "react";
import { postAccountDeletion } from "../../../api/backend";
import { outcomeOf } from "../../../api/outcome";
import { setUser } from "../../../host/bridge";
import { messages } from "../../../messages";
import { paths } from "../../../paths";
import { accountFailure, succeeded } from "../../../api/accountAnswers";
import { LabelledInput } from "./LabelledInput";

const signedOut = { username: "", email: "", password: "", topScore: 0, createdAt: "" };

/** "Delete account": says what is lost, asks for the password, then leaves for the login screen. */
export function AccountDeletion() {
  const [asking, setAsking] = useState(false);
  const [password, setPassword] = useState("");
  const [message, setMessage] = useState("");

  const remove = async () => {
    setMessage("");
    const outcome = await outcomeOf(postAccountDeletion(password));
    if (!succeeded(outcome)) {
      setMessage(accountFailure(outcome, messages.account.wrongPassword));
      return;
    }
    setUser(signedOut);
    // A new document: nothing of the deleted player stays in the pages' memory.
    window.location.assign(paths.login);
  };

  if (!asking)
    return (
      <div className="account__part">
        <button type="button" className="account__button" onClick={() => setAsking(true)}>
          {messages.account.deleteAccount}
        </button>
      </div>
    );
  return (
    <fieldset className="account__part">
      <legend>{messages.account.deleteAccount}</legend>
      <p>{messages.account.deleteWarning}</p>
      {/* Asked for at once: the player just chose to delete. */}
      <LabelledInput label="Password" value={password} onChange={setPassword} autoFocus />
      <button
        type="button"
        className="account__button account__button--danger"
        onClick={() => void remove()}
      >
        {messages.account.confirmDelete}
      </button>
      <p className="account__message" role="status">
        {message}
      </p>
    </fieldset>
  );
}
