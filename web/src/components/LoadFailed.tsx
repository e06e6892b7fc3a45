import { messages } from "../messages";
import "./loadFailed.css";

/** Said in place of data the backend did not give: what could not be loaded, and a way to ask again. */
export function LoadFailed({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <div className="load-failed" role="alert">
      <p className="load-failed__message selectDisable">{message}</p>
      <button className="load-failed__retry" type="button" onClick={onRetry}>
        {messages.loading.retry}
      </button>
    </div>
  );
}
