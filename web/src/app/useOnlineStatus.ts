import { useEffect, useState } from "react";

/** The web view's network status; false until first looked at, so a fresh document starts offline. */
export function useOnlineStatus(): boolean {
  const [isOnline, setIsOnline] = useState(false);
  useEffect(() => {
    const update = () => setIsOnline(navigator.onLine);
    update();
    const events = ["load", "online", "offline"] as const;
    for (const event of events) window.addEventListener(event, update);
    return () => {
      for (const event of events) window.removeEventListener(event, update);
    };
  }, []);
  return isOnline;
}
