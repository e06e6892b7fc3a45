import { messages } from "../../messages";

/** A quiet line at the foot of home while the last game's score waits to be sent. */
export function ScoreWaitingNotice() {
  return (
    <p className="score-waiting selectDisable" role="status">
      {messages.outbox.scoreWaiting}
    </p>
  );
}
