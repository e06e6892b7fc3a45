import { describe, expect, it } from "vitest";
import { readContract } from "./contracts";
import { installHostShim } from "./hostShim";

// The host's own cases: its scope test reads the same file.
interface ScopeTable {
  base: string;
  cases: Array<{ name: string; url: string; allowed: boolean }>;
}
const table = readContract<ScopeTable>("fetch_scope.json");

describe("the test shim's fetch scope, as the host's", () => {
  it.each(table.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    async (_name, { url, allowed }) => {
      const shim = installHostShim(undefined, undefined, table.base);
      const answer = window.host.fetch(url, {});
      if (allowed) {
        await expect(answer).resolves.toMatchObject({ ok: true, status: 200 });
        expect(shim.requests.map((request) => request.url)).toEqual([url]);
      } else {
        await expect(answer).rejects.toThrow(/url not allowed/);
        expect(shim.requests).toEqual([]);
      }
    },
  );
});
