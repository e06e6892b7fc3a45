import type { GameExports } from "./exports";

/** Fetches, compiles and instantiates the module, and runs its static initialisers. */
export async function instantiate(
  wasmUrl: string | URL,
  imports: WebAssembly.Imports,
): Promise<GameExports> {
  const { instance } = await WebAssembly.instantiateStreaming(fetch(wasmUrl), imports);
  const exports = instance.exports as unknown as GameExports;
  exports._initialize?.();
  return exports;
}
