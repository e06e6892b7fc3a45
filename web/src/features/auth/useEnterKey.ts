import { useEffect, useLayoutEffect, useRef } from "react";

/**
 * Runs the latest `action` whenever Enter is pressed while the calling screen is shown, wherever
 * the focus is, except on a link or button: those act on Enter themselves (the screen's own
 * button runs the action once, a link moves on without sending the form).
 */
export function useEnterKey(action: () => void): void {
  const latest = useRef(action);
  useLayoutEffect(() => {
    latest.current = action;
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Enter") return;
      if (event.target instanceof Element && event.target.closest("a, button")) return;
      latest.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
