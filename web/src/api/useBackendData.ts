import { useCallback, useEffect, useState } from "react";
import { messageOf, type HostResponse } from "../host/bridge";

export type Loaded<T> = { state: "loading" } | { state: "loaded"; data: T } | { state: "failed" };

/**
 * Reads what a screen shows from the backend once per showing, and again on `retry`. A refusal, a
 * failure to reach the server or an answer `read` cannot make sense of is "failed", never an empty
 * result; the console gets the status or the error alone, never the data.
 */
export function useBackendData<T>(
  request: () => Promise<HostResponse>,
  read: (data: unknown) => T,
): [Loaded<T>, () => void] {
  const [loaded, setLoaded] = useState<Loaded<T>>({ state: "loading" });
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let current = true;
    const settle = (next: Loaded<T>) => {
      if (current) setLoaded(next);
    };
    request()
      .then((answer) => {
        if (answer.ok) return settle({ state: "loaded", data: read(answer.data) });
        console.error(`Response status: ${answer.status}`);
        settle({ state: "failed" });
      })
      .catch((error) => {
        console.error(messageOf(error));
        settle({ state: "failed" });
      });
    return () => {
      current = false;
    };
    // Screens pass functions defined once, outside any component: only a new attempt asks again.
  }, [request, read, attempt]);

  const retry = useCallback(() => {
    setLoaded({ state: "loading" });
    setAttempt((count) => count + 1);
  }, []);
  return [loaded, retry];
}
