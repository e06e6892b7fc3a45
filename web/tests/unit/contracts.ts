import { readFileSync } from "node:fs";
import { resolve } from "node:path";

/** One of the case tables in common/contracts/ that the host's own tests read as well. */
export function readContract<T>(fileName: string): T {
  return JSON.parse(
    readFileSync(resolve(__dirname, "../../../common/contracts", fileName), "utf8"),
  ) as T;
}
