import { notifyHost } from "../host/bridge";
import { rememberFocusReturn } from "./focusReturn";

/** Leaves the app pages for the play page (`paths.play`, or a run to watch): the host sizes the window for it first. */
export function openPlayPage(path: string): void {
  notifyHost("play");
  rememberFocusReturn(path);
  window.location.assign(path);
}
