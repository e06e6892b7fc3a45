// The browser edition's window.host, loaded by every page the backend serves before the page's
// own scripts. The desktop page table never carries it.
import hostStyles from "./browser-host.css?inline";
import { createBrowserHost } from "./browserHost";

// Adopted rather than linked: the page policy allows no inline style, and a stylesheet of its own
// would be one more file the first render waits for.
const styles = new CSSStyleSheet();
styles.replaceSync(hostStyles);
document.adoptedStyleSheets = [...document.adoptedStyleSheets, styles];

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
