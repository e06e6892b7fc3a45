import { useEffect, useState } from "react";
import { Link, useNavigate } from "react-router-dom";
import { hasContent, postSignin, type SignupRecord } from "../../api/backend";
import { outcomeOf } from "../../api/outcome";
import { messageOf, notifyHost, setUser } from "../../host/bridge";
import { paths } from "../../paths";
import { signupFailure } from "./answerMessages";
import { AuthCard } from "./AuthCard";
import { FloatingField } from "./FloatingField";
import { signupProblem } from "./signupChecks";
import { useEnterKey } from "./useEnterKey";

export function SignupScreen() {
  const navigate = useNavigate();
  const [email, setEmail] = useState("");
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [message, setMessage] = useState("");

  useEffect(() => notifyHost("signin"), []);

  const signin = async () => {
    setMessage("");
    const problem = signupProblem({ email, username, password, confirmation });
    if (problem !== null) {
      setMessage(problem);
      return;
    }
    setMessage("");
    const record: SignupRecord = { username, email, password, topScore: 0, createdAt: "" };
    const outcome = await outcomeOf(postSignin(record));
    if (outcome.answered && outcome.response.ok && hasContent(outcome.response.data)) {
      // The host keeps the record for the pages, none of which needs the password again; like
      // the login answer, it is kept out of the record.
      setUser({ ...record, password: "" });
      navigate(paths.home);
      return;
    }
    if (!outcome.answered) console.error(messageOf(outcome.error));
    setMessage(signupFailure(outcome));
  };
  useEnterKey(signin);

  return (
    <AuthCard
      heading="Sign In"
      message={message}
      fields={
        <>
          <FloatingField label="Email" type="email" value={email} onChange={setEmail} />
          <FloatingField label="Username" type="text" value={username} onChange={setUsername} />
          <FloatingField label="Password" type="password" value={password} onChange={setPassword} />
          <FloatingField
            label="Confirm password"
            type="password"
            value={confirmation}
            onChange={setConfirmation}
          />
        </>
      }
      links={
        <span className="auth-form__link-group">
          <span className="auth-form__hint">Already have an account ?</span>
          <Link className="auth-form__link auth-form__link--strong" to={paths.login}>
            Login
          </Link>
        </span>
      }
      button="Signin"
      onSubmit={signin}
    />
  );
}
