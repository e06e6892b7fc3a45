import { copyFileSync, existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { achievements, catalogueModule } from "../src/achievementCatalogue";

/** The game module's file, served beside the play page. */
export const gameModuleFile = "game_bg.wasm";

/** Files the pages load that are generated from the sources, keyed by their served path. */
export function generatedFiles(): Record<string, () => string> {
  return { "/achievements.js": () => catalogueModule(achievements) };
}

/**
 * Lays the generated files into the build output, and the game module beside the play page when
 * its build output is at hand.
 */
export function layOutGeneratedFiles(outDir: string, gameDist: string | undefined): void {
  for (const [servedPath, contents] of Object.entries(generatedFiles())) {
    const target = join(outDir, servedPath);
    mkdirSync(dirname(target), { recursive: true });
    writeFileSync(target, contents());
  }

  const module = gameDist ? join(gameDist, gameModuleFile) : undefined;
  if (!module || !existsSync(module)) {
    console.warn(
      `warning: game module not copied (${gameModuleFile} missing in ${gameDist ?? "HEXBUSTER_GAME_DIST (unset)"})`,
    );
    return;
  }
  mkdirSync(join(outDir, "play"), { recursive: true });
  copyFileSync(module, join(outDir, "play", gameModuleFile));
}
