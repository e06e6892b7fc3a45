// Writes a source file generated from another, only when its contents change: an unchanged file
// keeps its time, so watchers and incremental builds see nothing new.
import { readFileSync, writeFileSync } from "node:fs";

export function writeGeneratedSource(path, contents) {
  let current = "";
  try {
    current = readFileSync(path, "utf8");
  } catch {
    // not generated yet
  }
  if (current !== contents) writeFileSync(path, contents);
}
