import { useEffect, useState } from "react";
import { Link, useNavigate } from "react-router-dom";
import { hasContent, postLogin } from "../../api/backend";
import { messageOf, notifyHost, setUser } from "../../host/bridge";
import { paths } from "../../paths";
import { AuthCard } from "./AuthCard";
import { FloatingField } from "./FloatingField";
import { useEnterKey } from "./useEnterKey";

const refused = "Username/password incorrect";

export function LoginScreen() {
  const navigate = useNavigate();
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const [message, setMessage] = useState("");

  useEffect(() => notifyHost("login"), []);

  const login = async () => {
    setMessage("");
    try {
      const answer = await postLogin(username, password);
      if (answer.ok && hasContent(answer.data)) {
        setUser(answer.data);
        navigate(paths.home);
        return;
      }
    } catch (error) {
      console.error(messageOf(error));
    }
    setMessage(refused);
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
          <a className="auth-form__link">Forgot Password</a>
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
