import type { ReactNode } from "react";
import { useAppState } from "../../app/AppState";
import { Logo } from "../../components/Logo";
import "./form.css";

interface AuthCardProps {
  heading: string;
  message: string;
  fields: ReactNode;
  links: ReactNode;
  button: string;
  onSubmit: () => void;
}

/** The box shared by the login and sign-up screens: small logo, heading, fields, message, links, button. */
export function AuthCard({ heading, message, fields, links, button, onSubmit }: AuthCardProps) {
  const { appState } = useAppState();
  return (
    <div className="auth-box" data-drag-region="">
      <div className="auth-box__column" data-drag-region="">
        <Logo appStarted={appState.appStarted} />
        <h1 className="auth-box__heading selectDisable" data-drag-region="">
          {heading}
        </h1>
        <form
          className="auth-form"
          data-drag-region=""
          onSubmit={(event) => event.preventDefault()}
          noValidate
        >
          {fields}
          <p className="auth-form__message" role="alert">
            {message}
          </p>
          <div className="auth-form__links">{links}</div>
          <button className="auth-form__button" type="button" onClick={onSubmit}>
            {button}
          </button>
        </form>
      </div>
    </div>
  );
}
