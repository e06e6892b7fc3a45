import { useEffect, useState } from "react";
import { Link, useNavigate } from "react-router-dom";
import { hasContent, postLogin } from "../../api/backend";
import { outcomeOf } from "../../api/outcome";
import { messageOf, notifyHost, setUser } from "../../host/bridge";
import { paths } from "../../paths";
import { loginFailure } from "./answerMessages";
import { AuthCard } from "./AuthCard";
import { FloatingField } from "./FloatingField";
import { useEnterKey } from "./useEnterKey";

export function LoginScreen() {
  const navigate = useNavigate();
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const [message, setMessage] = useState("");

  useEffect(() => notifyHost("login"), []);

  const login = async () => {
    setMessage("");
    const outcome = await outcomeOf(postLogin(username, password));
    if (outcome.answered && outcome.response.ok && hasContent(outcome.response.data)) {
      setUser(outcome.response.data);
      navigate(paths.home);
      return;
    }
    if (!outcome.answered) console.error(messageOf(outcome.error));
    setMessage(loginFailure(outcome));
  };
  useEnterKey(login);

  return (
    <AuthCard
      heading="LogIn"
      message={message}
      fields={
        <>
          <FloatingField label="Username" type="text" value={username} onChange={setUsername} />
          <FloatingField label="Password" type="password" value={password} onChange={setPassword} />
        </>
      }
      links={
        <>
          {/* Leads nowhere yet: a button, so that it is reached like the other controls. */}
          <button className="auth-form__link" type="button">
            Forgot Password
          </button>
          <Link className="auth-form__link auth-form__link--strong" to={paths.signin}>
            Signup
          </Link>
        </>
      }
      button="Login"
      onSubmit={login}
    />
  );
}
