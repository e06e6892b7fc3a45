import { describe, expect, it } from "vitest";
import { fetchScopeTable } from "./contracts";
import { installHostShim } from "./hostShim";

// The host's own cases: its scope test reads the same file.
const table = fetchScopeTable();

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
        await expect(answer).rejects.toThrow(
          `fetch refused: ${url} is outside the backend ${table.base}`,
        );
        expect(shim.requests).toEqual([]);
      }
    },
  );
});
