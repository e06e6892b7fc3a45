import { messages } from "../messages";

/**
 * Stands where data is on its way: nothing drawn, so no half-filled table shows first, and a status
 * that screen readers announce.
 */
export function Loading() {
  return (
    <p className="visually-hidden" role="status">
      {messages.loading.inProgress}
    </p>
  );
}
