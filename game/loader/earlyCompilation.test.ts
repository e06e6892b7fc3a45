import { afterEach, describe, expect, it, vi } from "vitest";
import { earlyCompilationScript, takeEarlyCompilation } from "./earlyCompilation";

const url = "/play/game_bg.wasm";
const compiled = {} as WebAssembly.Module;

/** Runs the generated script as the page would, with fetch and the compiler stood in for. */
function runFirstScript() {
  const response = Promise.resolve(new Response());
  const fetchSpy = vi.fn(() => response);
  const compileSpy = vi.fn(() => Promise.resolve(compiled));
  vi.stubGlobal("fetch", fetchSpy);
  vi.stubGlobal("WebAssembly", { compileStreaming: compileSpy });
  new Function(earlyCompilationScript(url))();
  return { fetchSpy, compileSpy, response };
}

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.hexbusterGameModule;
  performance.clearMarks();
});

describe("the play page's first script", () => {
  it("compiles the module's response and hands the compilation over once", async () => {
    const { fetchSpy, compileSpy, response } = runFirstScript();
    expect(fetchSpy).toHaveBeenCalledWith(url);
    expect(compileSpy).toHaveBeenCalledWith(response);

    await expect(takeEarlyCompilation(url)).resolves.toBe(compiled);
    expect(takeEarlyCompilation(url)).toBeUndefined();
    const marks = performance.getEntriesByType("mark").map((mark) => mark.name);
    expect(marks).toEqual(["hexbuster:fetched", "hexbuster:compiled"]);
  });

  it("leaves another module, or a page without the script, to compile on its own", () => {
    expect(takeEarlyCompilation(url)).toBeUndefined();
    runFirstScript();
    expect(takeEarlyCompilation("/other.wasm")).toBeUndefined();
    expect(takeEarlyCompilation(url)).toBeDefined();
  });
});
