// The play page's first script starts fetching and compiling the game module while the page's own
// scripts still load (a module script waits for its imports and the style sheets before it runs),
// and leaves the compilation in a global for the loader to take. The script is generated at build
// time from the module's URL, so it stays a classic script that runs where it stands in the head.

/** What the first script leaves behind: the module's URL and its compilation. */
export interface EarlyCompilation {
  url: string;
  module: Promise<WebAssembly.Module>;
}

declare global {
  interface Window {
    hexbusterGameModule?: EarlyCompilation;
  }
}

/**
 * The first script's text. It marks when the module arrived and when it was compiled, for the
 * line the page reports with its first frame.
 */
export function earlyCompilationScript(wasmUrl: string): string {
  const url = JSON.stringify(wasmUrl);
  return `"use strict";
// Generated with the pages: fetches and compiles the game module before the page's scripts run.
(() => {
  const mark = (name) => () => void performance.mark("hexbuster:" + name);
  const response = fetch(${url});
  response.then(mark("fetched"), () => undefined);
  const module = WebAssembly.compileStreaming(response);
  module.then(mark("compiled"), () => undefined);
  window.hexbusterGameModule = { url: ${url}, module };
})();
`;
}

/** The first script's compilation of `url`, taken once; undefined when there is none for it. */
export function takeEarlyCompilation(url: string): Promise<WebAssembly.Module> | undefined {
  const early = window.hexbusterGameModule;
  if (early?.url !== url) return undefined;
  delete window.hexbusterGameModule;
  return early.module;
}
