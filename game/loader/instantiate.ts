import { takeEarlyCompilation } from "./earlyCompilation";
import type { GameExports } from "./exports";

// One module per document: the page compiles the module it is about to play.
let compiled: { url: string; module: Promise<WebAssembly.Module> } | null = null;

/**
 * The compilation of the module at `wasmUrl`: the one the play page's first script started
 * (earlyCompilation.ts), or else one started now.
 */
function compileModule(wasmUrl: string | URL): Promise<WebAssembly.Module> {
  const url = String(wasmUrl);
  if (compiled?.url !== url) {
    const module = takeEarlyCompilation(url) ?? WebAssembly.compileStreaming(fetch(url));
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
