import type { ExportName, GameExports } from "./exports";

/**
 * The instantiated module behind one door: a trap in any export stops the game and is reported,
 * never left to break the page, and nothing is called into a stopped game.
 */
export class GuardedModule {
  private module: GameExports | null = null;
  private stopped = false;

  get exports(): GameExports {
    if (!this.module) throw new Error("game: the module is not instantiated yet");
    return this.module;
  }

  set exports(exports: GameExports) {
    this.module = exports;
  }

  get running(): boolean {
    return this.module !== null && !this.stopped;
  }

  stop() {
    this.stopped = true;
  }

  /** Calls an export; 0 when the game has stopped or the call trapped. */
  call(name: ExportName, ...args: number[]): number {
    if (!this.running) return 0;
    try {
      const exported = this.exports[name] as (...values: number[]) => unknown;
      return Number(exported(...args) ?? 0);
    } catch (error) {
      this.stopped = true;
      console.error(`game stopped: ${name} failed:`, error);
      return 0;
    }
  }
}
