import type { GameExports } from "./exports";

/** Fetches, compiles and instantiates the module, and runs its static initialisers. */
export async function instantiate(
  wasmUrl: string | URL,
  imports: WebAssembly.Imports,
): Promise<GameExports> {
  const response = fetch(wasmUrl);
  // The first frame's line tells when the module arrived and when it was compiled.
  const mark = (name: string) => () => void performance.mark(`hexbuster:${name}`);
  void response.then(mark("fetched"), () => undefined);
  const module = await WebAssembly.compileStreaming(response);
  mark("compiled")();
  const instance = await WebAssembly.instantiate(module, imports);
  const exports = instance.exports as unknown as GameExports;
  exports._initialize?.();
  return exports;
}
