import { describe, expect, it } from "vitest";
import { hostPathFallbacks } from "../../tooling/hostPathFallbacks";
import { readContract } from "./contracts";

// The host's own cases: its request path test reads the same file.
const table = readContract<{ cases: Array<{ name: string; path: string; candidates: string[] }> }>(
  "page_paths.json",
);

describe("the pages' test server tries the files the host tries", () => {
  it.each(table.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    (_name, { path, candidates }) => {
      expect(hostPathFallbacks(path)).toEqual(candidates);
    },
  );
});
