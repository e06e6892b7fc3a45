import { useEffect } from "react";
import { useLocation } from "react-router-dom";
import { checkBackend } from "../api/backend";
import { useReachability } from "../api/reachability";
import { paths } from "../paths";

/** How long the app frame waits between two checks while the server cannot be reached. */
const backendCheckIntervalMs = 5000;

const needsBackend = (pathname: string) =>
  pathname === paths.login || pathname === paths.signin || pathname.startsWith(paths.home);

/**
 * Whether to tell the player that the server cannot be reached, though the network is up. The
 * frame checks once when the network is there; after that every backend request of the pages
 * reports, and only while the server stays away does the frame ask again, every few seconds, so
 * the line goes by itself once the server answers.
 */
export function useBackendAway(isOnline: boolean): boolean {
  const { pathname } = useLocation();
  const reachability = useReachability();

  useEffect(() => {
    if (isOnline) void checkBackend();
  }, [isOnline]);

  useEffect(() => {
    if (!isOnline || reachability !== "unreachable") return;
    let stopped = false;
    let timer: number | undefined;
    const checkLater = () => {
      timer = window.setTimeout(async () => {
        await checkBackend();
        // Once the server answers, the reachability changes and this effect is cleaned up.
        if (!stopped) checkLater();
      }, backendCheckIntervalMs);
    };
    checkLater();
    return () => {
      stopped = true;
      window.clearTimeout(timer);
    };
  }, [isOnline, reachability]);

  return isOnline && reachability === "unreachable" && needsBackend(pathname);
}
