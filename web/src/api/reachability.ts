import { useSyncExternalStore } from "react";
import { reachedServer, type Outcome } from "./outcome";

/** Whether the backend answered the latest request of this document; unknown before the first. */
export type Reachability = "unknown" | "reachable" | "unreachable";

let current: Reachability = "unknown";
const listeners = new Set<() => void>();

/** Every backend request reports its outcome here, so the app frame knows without asking. */
export function reportOutcome(outcome: Outcome): void {
  const next = reachedServer(outcome) ? "reachable" : "unreachable";
  if (next === current) return;
  current = next;
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useReachability(): Reachability {
  return useSyncExternalStore(subscribe, () => current);
}
