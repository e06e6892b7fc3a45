import { describe, expect, it } from "vitest";
import { achievements } from "../../achievementCatalogue";
import { clampPage, pageCount, pageSlice } from "./paging";
import { allFilterKeys, earnedIds, shownEntries, type FilterKey } from "./shownEntries";

const everything = new Set(allFilterKeys);
const ids = (earned: unknown, filters: ReadonlySet<FilterKey> = everything, search = "") =>
  shownEntries(achievements, earnedIds(earned), filters, search).map((entry) => entry.id);

describe("the shown achievements", () => {
  it("with nothing earned: legendary first, then rare, then common, in catalogue order", () => {
    const shown = ids([]);
    expect(pageSlice(shown, 1)).toEqual([3, 4, 7, 2]);
    expect(pageSlice(shown, 2)).toEqual([6, 1, 5]);
  });

  it("puts earned entries first", () => {
    expect(pageSlice(ids([{ id: 1 }, { id: 7 }]), 1)).toEqual([7, 1, 3, 4]);
  });

  it('does not count the text "1" as the id 1', () => {
    expect(
      shownEntries(achievements, earnedIds([{ id: "1" }]), everything, "").every(
        (entry) => !entry.done,
      ),
    ).toBe(true);
  });

  it.each([
    ["POINTS", [7, 6, 5]],
    ["troll", [4, 2]],
    ["nothing like it", []],
  ])("search %j finds titles and descriptions, case ignored", (search, expected) => {
    expect(ids([], everything, search)).toEqual(expected);
  });

  it.each<[string, FilterKey[], unknown, number[]]>([
    ["locked hidden, nothing earned", [1, 2, 3, 4], [], []],
    ["only rare", [2, 4, 5], [], [2, 6]],
    ["only completed", [1, 2, 3, 4], [{ id: 5 }], [5]],
  ])("filters: %s", (_case, keys, earned, expected) => {
    expect(ids(earned, new Set(keys))).toEqual(expected);
  });
});

describe("paging by four", () => {
  it.each([
    [0, 1],
    [4, 1],
    [5, 2],
    [7, 2],
  ])("%i entries make %i page(s)", (entries, pages) => {
    expect(pageCount(entries)).toBe(pages);
  });

  it("moves back to the last page when the list shrinks under the current one", () => {
    expect(clampPage(2, 3)).toBe(1);
    expect(clampPage(2, 0)).toBe(1);
    expect(clampPage(2, 7)).toBe(2);
  });
});
