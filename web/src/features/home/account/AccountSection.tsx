import { useState } from "react";
import { messages } from "../../../messages";
import { AccountDeletion } from "./AccountDeletion";
import { DataDownload } from "./DataDownload";
import { PasswordChange } from "./PasswordChange";
import { SessionList } from "./SessionList";
import "./account.css";

/**
 * The profile's "Account" part: password, sessions, the player's data and deleting the account.
 * Folded until asked for, so the profile stays short and reads nothing more until then.
 */
export function AccountSection() {
  const [open, setOpen] = useState(false);
  // A password change ends the other sessions: the list is read again.
  const [changes, setChanges] = useState(0);
  return (
    <section className="account" aria-label={messages.account.heading}>
      <button
        type="button"
        className="account__button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {messages.account.heading}
      </button>
      {open && (
        <>
          <PasswordChange onChanged={() => setChanges((count) => count + 1)} />
          <SessionList key={changes} />
          <DataDownload />
          <AccountDeletion />
        </>
      )}
    </section>
  );
}
