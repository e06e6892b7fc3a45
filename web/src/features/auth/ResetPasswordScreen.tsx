import { useState } from "react";
import { Link, useSearchParams } from "react-router-dom";
import { postPasswordResetConfirm } from "../../api/backend";
import { outcomeOf } from "../../api/outcome";
import { messages } from "../../messages";
import { paths } from "../../paths";
import { AuthCard } from "./AuthCard";
import { FloatingField } from "./FloatingField";
import { useEnterKey } from "./useEnterKey";
import { accountFailure, newPasswordProblem, succeeded } from "../../api/accountAnswers";

/** The page a reset mail's link opens: a new password, set once with the link's token. */
export function ResetPasswordScreen() {
  const [search] = useSearchParams();
  const token = search.get("token") ?? "";
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [message, setMessage] = useState<string>(token === "" ? messages.reset.noToken : "");

  const submit = async () => {
    const problem = newPasswordProblem(password, confirmation);
    if (problem) {
      setMessage(problem);
      return;
    }
    setMessage("");
    const outcome = await outcomeOf(postPasswordResetConfirm(token, password));
    setMessage(
      succeeded(outcome) ? messages.reset.done : accountFailure(outcome, messages.reset.noToken),
    );
  };
  useEnterKey(submit);

  return (
    <AuthCard
      heading={messages.reset.heading}
      message={message}
      fields={
        <>
          <FloatingField
            label={messages.reset.newPassword}
            type="password"
            value={password}
            onChange={setPassword}
          />
          <FloatingField
            label={messages.reset.confirmPassword}
            type="password"
            value={confirmation}
            onChange={setConfirmation}
          />
        </>
      }
      links={
        <Link className="auth-form__link auth-form__link--strong" to={paths.login}>
          Login
        </Link>
      }
      button={messages.reset.setPassword}
      onSubmit={submit}
    />
  );
}
