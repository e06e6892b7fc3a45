import { useState } from "react";
import { Link } from "react-router-dom";
import { postPasswordReset } from "../../api/backend";
import { outcomeOf } from "../../api/outcome";
import { messages } from "../../messages";
import { paths } from "../../paths";
import { AuthCard } from "./AuthCard";
import { FloatingField } from "./FloatingField";
import { useEnterKey } from "./useEnterKey";
import { accountFailure, succeeded } from "../../api/accountAnswers";

/** "Forgot Password": asks the server to mail a reset link, and says what happens next. */
export function ForgotPasswordScreen() {
  const [username, setUsername] = useState("");
  const [message, setMessage] = useState<string>(messages.reset.explanation);

  const send = async () => {
    setMessage("");
    const outcome = await outcomeOf(postPasswordReset(username));
    if (succeeded(outcome)) setMessage(messages.reset.sent);
    else if (outcome.answered && outcome.response.status === 501)
      setMessage(messages.reset.unavailable);
    else setMessage(accountFailure(outcome, messages.reset.unavailable));
  };
  useEnterKey(send);

  return (
    <AuthCard
      heading={messages.reset.heading}
      message={message}
      fields={
        <FloatingField label="Username" type="text" value={username} onChange={setUsername} />
      }
      links={
        <Link className="auth-form__link auth-form__link--strong" to={paths.login}>
          Login
        </Link>
      }
      button={messages.reset.send}
      onSubmit={send}
    />
  );
}
