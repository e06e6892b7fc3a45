import { messages } from "../messages";

/** A quiet line at the foot of the window while the server cannot be reached. */
export function BackendAwayLine() {
  return (
    <p className="backend-away selectDisable" role="status">
      {messages.server.awayLine}
    </p>
  );
}
