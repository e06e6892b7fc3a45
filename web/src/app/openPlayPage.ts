import { notifyHost } from "../host/bridge";

/** Leaves the app pages for the play page (`paths.play`, or a run to watch): the host sizes the window for it first. */
export function openPlayPage(path: string): void {
  notifyHost("play");
  window.location.assign(path);
}
