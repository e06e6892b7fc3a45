import { useMemo, useState } from "react";
import { getAchievementStats, getEarnedAchievements } from "../../api/backend";
import { readShares } from "../../api/standing";
import { useBackendData } from "../../api/useBackendData";
import { EmptyLine } from "../../components/EmptyLine";
import { LoadFailed } from "../../components/LoadFailed";
import { Loading } from "../../components/Loading";
import { getUser } from "../../host/bridge";
import { messages } from "../../messages";
import { AchievementCard } from "./AchievementCard";
import { achievements } from "../../achievementCatalogue";
import { FilterPopover } from "./FilterPopover";
import { Pager } from "./Pager";
import { clampPage, pageSlice } from "./paging";
import { allFilterKeys, earnedIds, shownEntries, type FilterKey } from "./shownEntries";
import "./achievements.css";

const nothingEarned: ReadonlySet<number> = new Set();

async function earnedByTheSignedInUser() {
  const user = await getUser();
  return getEarnedAchievements(user?.username ?? "");
}

export function AchievementsPage() {
  const [earnedList, retry] = useBackendData(earnedByTheSignedInUser, earnedIds);
  const earned = earnedList.state === "loaded" ? earnedList.data : nothingEarned;
  // Without the shares the cards show their tier alone.
  const [stats] = useBackendData(getAchievementStats, readShares);
  const shares = stats.state === "loaded" ? stats.data : null;
  // The cards are drawn once both answers are in (the shares may fail): a share arriving after
  // the cards would widen every card's end and move its texts.
  const loading = earnedList.state === "loading" || stats.state === "loading";
  const [filters, setFilters] = useState<ReadonlySet<FilterKey>>(new Set(allFilterKeys));
  const [search, setSearch] = useState("");
  const [filtersOpen, setFiltersOpen] = useState(false);
  const [page, setPage] = useState(1);

  const shown = useMemo(
    () => shownEntries(achievements, earned, filters, search),
    [earned, filters, search],
  );
  // A page that the list no longer reaches stays clamped when the list grows again.
  const currentPage = clampPage(page, shown.length);
  if (currentPage !== page) setPage(currentPage);

  const toggleFilter = (key: FilterKey, shownNow: boolean) =>
    setFilters((previous) => {
      const next = new Set(previous);
      if (shownNow) next.add(key);
      else next.delete(key);
      return next;
    });

  if (earnedList.state === "failed")
    return <LoadFailed message={messages.loading.achievementsFailed} onRetry={retry} />;

  return (
    <div className="achievements" data-drag-region="">
      <div className="achievements__search-row">
        <input
          className="achievements__search"
          type="text"
          placeholder="Search"
          aria-label="Search"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <FilterPopover
          open={filtersOpen}
          onOpenChange={setFiltersOpen}
          filters={filters}
          onToggle={toggleFilter}
        />
      </div>
      {/* Until the answers are in, the cards' place stays empty rather than showing all locked. */}
      <div className="achievements__cards" data-drag-region="" aria-busy={loading}>
        {loading ? (
          <Loading />
        ) : (
          pageSlice(shown, currentPage).map((entry) => (
            <AchievementCard key={entry.id} entry={entry} share={shares?.get(entry.id)} />
          ))
        )}
      </div>
      {!loading && earnedList.state === "loaded" && (
        <Pager entryCount={shown.length} page={currentPage} onPage={setPage} />
      )}
      {!loading && earnedList.state === "loaded" && earned.size === 0 && (
        <EmptyLine text={messages.empty.achievements} />
      )}
    </div>
  );
}
