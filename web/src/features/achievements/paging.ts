export const pageSize = 4;

/** Number of pages for n entries; an empty list still has its one page. */
export function pageCount(entryCount: number): number {
  return Math.max(1, Math.ceil(entryCount / pageSize));
}

/** The entries on a 1-based page. */
export function pageSlice<T>(entries: readonly T[], page: number): T[] {
  return entries.slice((page - 1) * pageSize, page * pageSize);
}

/** The page to show once the list has changed: the same one, unless it now lies past the end. */
export function clampPage(page: number, entryCount: number): number {
  return Math.min(page, pageCount(entryCount));
}
