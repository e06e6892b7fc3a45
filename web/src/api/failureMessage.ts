import type { HostResponse } from "../host/bridge";
import { messages } from "../messages";
import { reachedServer, type Outcome } from "./outcome";

/**
 * The message for a request that did not succeed. Trouble on the server's side is told as such: no
 * answer or an internal failure (cannot reach), busy (503) and too many attempts (429), with the wait
 * the server asked for. Any other answer is the server speaking for itself, which `refusal` words.
 */
export function failureMessage(
  outcome: Outcome,
  refusal: (response: HostResponse) => string,
): string {
  if (!outcome.answered || !reachedServer(outcome)) return messages.server.unreachable;
  const { status, retryAfter } = outcome.response;
  if (status === 429) return messages.server.throttled(retryAfter);
  if (status === 503) return messages.server.busy(retryAfter);
  if (status >= 500) return messages.server.unreachable;
  return refusal(outcome.response);
}
