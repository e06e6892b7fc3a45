import { useState } from "react";
import { postPasswordChange } from "../../../api/backend";
import { outcomeOf } from "../../../api/outcome";
import { messages } from "../../../messages";
import { accountFailure, newPasswordProblem, succeeded } from "../../../api/accountAnswers";
import { LabelledInput } from "./LabelledInput";

/** Changing the password with the current one; the server then ends every other session. */
export function PasswordChange({ onChanged }: { onChanged: () => void }) {
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [message, setMessage] = useState("");

  const change = async () => {
    const problem = newPasswordProblem(next, confirmation);
    if (problem) {
      setMessage(problem);
      return;
    }
    setMessage("");
    const outcome = await outcomeOf(postPasswordChange(current, next));
    if (!succeeded(outcome)) {
      setMessage(accountFailure(outcome, messages.account.wrongCurrentPassword));
      return;
    }
    setCurrent("");
    setNext("");
    setConfirmation("");
    setMessage(messages.account.passwordChanged);
    onChanged();
  };

  return (
    <fieldset className="account__part">
      <legend>{messages.account.changePassword}</legend>
      <LabelledInput
        label={messages.account.currentPassword}
        value={current}
        onChange={setCurrent}
      />
      <LabelledInput label={messages.account.newPassword} value={next} onChange={setNext} />
      <LabelledInput
        label={messages.account.confirmPassword}
        value={confirmation}
        onChange={setConfirmation}
      />
      <button type="button" className="account__button" onClick={() => void change()}>
        {messages.account.changePassword}
      </button>
      <p className="account__message" role="status">
        {message}
      </p>
    </fieldset>
  );
}
