import type { GameExports } from "./exports";

// One module per document: the page compiles the module it is about to play.
let compiled: { url: string; module: Promise<WebAssembly.Module> } | null = null;

/**
 * Starts fetching and compiling the module, so that a page can overlap that with its own start-up
 * (asking the host for the user, taking a ticket); `instantiate` takes the same compilation.
 */
export function compileModule(wasmUrl: string | URL): Promise<WebAssembly.Module> {
  const url = String(wasmUrl);
  if (compiled?.url !== url) {
    const response = fetch(url);
    const module = WebAssembly.compileStreaming(response);
    // The first frame's line tells when the module arrived and when it was compiled. A page that
    // never plays (nobody signed in) leaves the failure to nobody.
    const mark = (name: string) => () => void performance.mark(`hexbuster:${name}`);
    response.then(mark("fetched"), () => undefined);
    module.then(mark("compiled"), () => undefined);
    compiled = { url, module };
  }
  return compiled.module;
}

/** Instantiates the compiled module (compiling it first if needed), runs its static initialisers. */
export async function instantiate(
  wasmUrl: string | URL,
  imports: WebAssembly.Imports,
): Promise<GameExports> {
  const instance = await WebAssembly.instantiate(await compileModule(wasmUrl), imports);
  const exports = instance.exports as unknown as GameExports;
  exports._initialize?.();
  return exports;
}
