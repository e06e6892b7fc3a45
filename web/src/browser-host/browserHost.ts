import type { HostBridge, User } from "../host/bridge";
import { emptyUser } from "../host-contract/userRecord";
import { AppWindow, type SizedScreen } from "./appWindow";
import { HostSounds } from "./hostSounds";
import { sameOriginFetch } from "./sameOriginFetch";
import { SignedInUser } from "./signedInUser";

/** What the browser host works with; tests hand in their own. */
export interface BrowserHostParts {
  window: Window;
  storage: Storage | null;
  sounds?: HostSounds;
}

// Commands that only move or decorate the desktop window: a tab has nothing to do for them (the
// title bar's controls are hidden).
const windowOnlyCommands = new Set([
  "show_window",
  "hide_window",
  "minimize_window",
  "close_window",
]);
const sizedScreens = new Set<string>(["login", "signin", "home", "play"]);

/**
 * `window.host` for the browser edition: the same contract the desktop host offers its pages, kept
 * by the browser itself. The backend is this page's own origin.
 */
export function createBrowserHost({
  window: target,
  storage,
  sounds,
}: BrowserHostParts): HostBridge {
  const backend = target.location.origin;
  const fetch = sameOriginFetch(target, backend);
  const appWindow = new AppWindow(target.document.documentElement, storage);
  const hostSounds = sounds ?? new HostSounds(target);
  const user = new SignedInUser(async () => {
    const answer = await fetch<User>(`${backend}/user/session`);
    return answer.ok ? answer.data : emptyUser;
  });
  appWindow.restore();

  async function run(command: string, args: unknown): Promise<unknown> {
    if (command === "get_user") return user.get();
    if (command === "set_user") {
      // What the desktop host receives: the arguments as JSON, `{}` when the page gave none.
      user.set(JSON.parse(JSON.stringify(args ?? {})));
      return null;
    }
    if (command === "not_connected") {
      hostSounds.playLaugh();
      return null;
    }
    if (sizedScreens.has(command)) {
      if (command === "home") hostSounds.startMusic();
      appWindow.resize(command as SizedScreen);
      return null;
    }
    if (windowOnlyCommands.has(command)) return null;
    throw `command ${command} not found`;
  }

  return Object.freeze({
    backend,
    fetch,
    invoke: <T>(command: string, args?: Record<string, unknown>) =>
      run(String(command), args) as Promise<T>,
  });
}
