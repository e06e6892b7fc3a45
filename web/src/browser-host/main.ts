// The browser edition's window.host, loaded by every page the backend serves before the page's
// own scripts. The desktop page table never carries it.
import "./browser-host.css";
import { createBrowserHost } from "./browserHost";

function tabStorage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

if (!window.host) {
  Object.defineProperty(window, "host", {
    value: createBrowserHost({ window, storage: tabStorage() }),
    enumerable: true,
  });
}
