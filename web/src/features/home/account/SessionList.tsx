import { useState } from "react";
import {
  deleteOtherSessions,
  deleteSession,
  getSessions,
  type SessionEntry,
} from "../../../api/backend";
import { outcomeOf } from "../../../api/outcome";
import { useBackendData } from "../../../api/useBackendData";
import type { HostResponse } from "../../../host/bridge";
import { messages } from "../../../messages";
import { accountFailure, succeeded } from "../../../api/accountAnswers";

// "1 Jan 2027, 04:30 UTC": the same on every machine.
const momentFormat = new Intl.DateTimeFormat("en-GB", {
  day: "numeric",
  month: "short",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  timeZone: "UTC",
  timeZoneName: "short",
});

function when(moment: string | null): string {
  const date = moment === null ? null : new Date(moment);
  return date === null || Number.isNaN(date.getTime())
    ? messages.account.unknownTime
    : momentFormat.format(date);
}

function readSessions(data: unknown): SessionEntry[] {
  if (!Array.isArray(data)) throw new Error("the sessions are not a list");
  return data as SessionEntry[];
}

/** The player's sessions, each but this one with "End", and "End all other sessions". */
export function SessionList() {
  const [sessions, reload] = useBackendData(getSessions, readSessions);
  const [message, setMessage] = useState("");

  const end = async (ending: Promise<HostResponse>, done: string) => {
    setMessage("");
    const outcome = await outcomeOf(ending);
    setMessage(succeeded(outcome) ? done : accountFailure(outcome, messages.account.wrongPassword));
    reload();
  };

  return (
    <fieldset className="account__part">
      <legend>{messages.account.sessions}</legend>
      {sessions.state === "loaded" && (
        <ul className="account__sessions">
          {sessions.data.map((session) => (
            <li key={session.id}>
              <span>{messages.account.sessionLine(session.client, when(session.lastSeen))}</span>
              {session.current ? (
                <em> ({messages.account.thisSession})</em>
              ) : (
                <button
                  type="button"
                  className="account__button"
                  aria-label={`${messages.account.endSession} ${session.client}`}
                  onClick={() => void end(deleteSession(session.id), "")}
                >
                  {messages.account.endSession}
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      <button
        type="button"
        className="account__button"
        onClick={() => void end(deleteOtherSessions(), messages.account.otherSessionsEnded)}
      >
        {messages.account.endOtherSessions}
      </button>
      <p className="account__message" role="status">
        {message}
      </p>
    </fieldset>
  );
}
