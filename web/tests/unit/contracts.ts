import { readFileSync } from "node:fs";
import { resolve } from "node:path";

/** The shared case tables, which the desktop host's own tests read as well. */
const contractsFolder = resolve(__dirname, "../../../common/contracts");

interface Named {
  name: string;
}

/** One of the case tables in the contracts folder. */
export function readContract<T>(fileName: string): T {
  return JSON.parse(readFileSync(resolve(contractsFolder, fileName), "utf8")) as T;
}

/** fetch_scope.json: which URLs `host.fetch` sends for the backend at `base`. */
export const fetchScopeTable = () =>
  readContract<{ base: string; cases: Array<Named & { url: string; allowed: boolean }> }>(
    "fetch_scope.json",
  );

/** user_record.json: `set_user`'s arguments and the record kept, or the refusal's reason. */
export const userRecordTable = () =>
  readContract<{
    cases: Array<Named & { args: unknown; user?: Record<string, unknown>; error?: string }>;
  }>("user_record.json");
