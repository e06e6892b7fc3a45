import type { HostResponse } from "../host/bridge";

/** What came of a backend request: the server's answer, or no answer at all. */
export type Outcome =
  { answered: true; response: HostResponse } | { answered: false; error: unknown };

/** Waits for a backend request and keeps a failure to reach the server as a value. */
export function outcomeOf(request: Promise<HostResponse>): Promise<Outcome> {
  return request.then(
    (response) => ({ answered: true, response }),
    (error: unknown) => ({ answered: false, error }),
  );
}

// A gateway's 502 or 504 says that it could not reach the server behind it; 408 that the request
// did not arrive in time.
const noAnswerStatuses = new Set([408, 502, 504]);

/** Whether the server itself answered (even if it refused): what the app frame's reachability line follows. */
export function reachedServer(outcome: Outcome): boolean {
  return outcome.answered && !noAnswerStatuses.has(outcome.response.status);
}
