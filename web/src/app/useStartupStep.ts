import { useEffect, useRef, type Dispatch, type SetStateAction } from "react";
import { notifyHost } from "../host/bridge";
import { applyInputRule } from "./inputRule";
import { loadedOnHomePath, type AppState } from "./AppState";

/** How long the logo stays scary after the app first sees the network; the host's laugh plays meanwhile. */
export const startupDelayMs = 5700;

/**
 * Tells the host once per document that the app has started (it laughs), as soon as the network is
 * there, and marks the app started after the delay. A document loaded on a home path has started.
 */
export function useStartupStep(
  isOnline: boolean,
  appState: AppState,
  setAppState: Dispatch<SetStateAction<AppState>>,
): void {
  const startNotified = useRef(loadedOnHomePath());
  useEffect(() => {
    applyInputRule(document);
    if (startNotified.current || !isOnline) return;
    window.setTimeout(
      () => setAppState((state) => ({ ...state, appStarted: true })),
      startupDelayMs,
    );
    notifyHost("not_connected");
    startNotified.current = true;
  }, [isOnline, appState.appStarted, setAppState]);
}
