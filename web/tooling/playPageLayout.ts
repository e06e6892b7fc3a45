import { copyFileSync, cpSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import {
  achievements,
  catalogueModule,
  playPageAchievements,
} from "../src/features/achievements/catalogue";

const require = createRequire(import.meta.url);

/** Files the play page loads that come from packages or the catalogue, keyed by their served path. */
export function generatedPlayFiles(): Record<string, () => string | Buffer> {
  const toastify = dirname(require.resolve("toastify-js/src/toastify.js"));
  return {
    "/achievements.js": () => catalogueModule(achievements),
    "/play/snippets/game/achievements.js": () => catalogueModule(playPageAchievements),
    "/play/toastify.js": () => readFileSync(join(toastify, "toastify.js")),
    "/play/toastify.css": () => readFileSync(join(toastify, "toastify.css")),
  };
}

/**
 * Lays the play page into the build output: the lead's own files as they are, the generated files,
 * and the game module when its build output is at hand.
 */
export function layOutPlayPage(
  webRoot: string,
  outDir: string,
  gameDist: string | undefined,
): void {
  const playSource = join(webRoot, "play");
  const playOut = join(outDir, "play");
  mkdirSync(playOut, { recursive: true });
  if (existsSync(playSource)) cpSync(playSource, playOut, { recursive: true });

  for (const [servedPath, contents] of Object.entries(generatedPlayFiles())) {
    const target = join(outDir, servedPath);
    mkdirSync(dirname(target), { recursive: true });
    writeFileSync(target, contents());
  }

  const gameFiles = ["game.js", "game_bg.wasm"];
  const missing = gameDist
    ? gameFiles.filter((file) => !existsSync(join(gameDist, file)))
    : gameFiles;
  if (missing.length > 0) {
    console.warn(
      `warning: game module not copied (${missing.join(", ")} missing in ${gameDist ?? "HEXBUSTER_GAME_DIST (unset)"})`,
    );
    return;
  }
  for (const file of gameFiles) copyFileSync(join(gameDist!, file), join(playOut, file));
}
