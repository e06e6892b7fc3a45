import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { documentFile, documentPaths } from "../src/paths";

/** Gives every app route its own copy of the start document, so the host's fallbacks find each. */
export function writeRouteDocuments(outDir: string): void {
  const start = join(outDir, "index.html");
  for (const path of documentPaths) {
    const target = join(outDir, documentFile(path));
    if (target === start) continue;
    mkdirSync(dirname(target), { recursive: true });
    copyFileSync(start, target);
  }
}
