import type { Achievement } from "../../achievementCatalogue";

export interface ShownEntry extends Achievement {
  id: number;
  done: boolean;
}

/** Filter keys: 1–3 the rarities shown, 4 earned entries shown, 5 unearned entries shown. */
export type FilterKey = 1 | 2 | 3 | 4 | 5;
export const allFilterKeys: readonly FilterKey[] = [1, 2, 3, 4, 5];
const completedKey: FilterKey = 4;
const lockedKey: FilterKey = 5;

/** Ids the backend says are earned; only numeric ids count, so the text "1" earns nothing. */
export function earnedIds(earned: unknown): Set<number> {
  if (!Array.isArray(earned)) return new Set();
  return new Set(
    earned
      .filter((element) => typeof element?.id === "number")
      .map((element) => element.id as number),
  );
}

/**
 * The entries the list shows: earned first, each group from legendary down to common (catalogue
 * order otherwise), kept by the filters and by the search in title or description, case ignored.
 */
export function shownEntries(
  catalogue: readonly Achievement[],
  earned: ReadonlySet<number>,
  filters: ReadonlySet<FilterKey>,
  search: string,
): ShownEntry[] {
  const needle = search.toLowerCase();
  return catalogue
    .map((entry, index) => ({ ...entry, id: index + 1, done: earned.has(index + 1) }))
    .sort((a, b) => Number(b.done) - Number(a.done) || b.rarity - a.rarity)
    .filter(
      (entry) => filters.has(entry.rarity) && filters.has(entry.done ? completedKey : lockedKey),
    )
    .filter(
      (entry) =>
        entry.title.toLowerCase().includes(needle) ||
        entry.description.toLowerCase().includes(needle),
    );
}
