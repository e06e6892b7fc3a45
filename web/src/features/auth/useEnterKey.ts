import { useEffect, useLayoutEffect, useRef } from "react";

/** Runs the latest `action` whenever Enter is pressed anywhere while the calling screen is shown. */
export function useEnterKey(action: () => void): void {
  const latest = useRef(action);
  useLayoutEffect(() => {
    latest.current = action;
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Enter") latest.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
