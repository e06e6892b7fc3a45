import { useEffect, useState } from "react";
import { useLocation } from "react-router-dom";
import { nothingWaiting, readOutboxReport, type OutboxNews } from "../../api/outboxReport";
import { announceAchievement } from "../../components/toast/announceAchievement";
import { showHeldRunToast } from "../../components/toast/toast";
import { getUser, host, setUser } from "../../host/bridge";

/** How long home waits between two looks at the outbox while a post still waits there. */
export const outboxCheckIntervalMs = 3000;

async function outboxNews(): Promise<OutboxNews> {
  try {
    return readOutboxReport(await host().invoke("outbox"));
  } catch {
    // A host without an outbox (the browser edition) keeps nothing back.
    return nothingWaiting;
  }
}

// The login answer of a restart gives the best score the backend knew then; a score delivered
// after it may be better, and the profile shows what the host holds.
async function keepBestScore(topScore: number) {
  const user = await getUser();
  if (!user?.username || (user.topScore ?? 0) >= topScore) return;
  setUser({ ...user, topScore });
}

/**
 * Whether the last game's score still waits in the host's outbox. Home looks at every showing of
 * one of its pages, and again every few seconds while something waits (the host holds nothing
 * else to report then); achievements the backend recorded late are announced as they are learned,
 * and so are scores it took late but holds for review.
 */
export function useOutboxNews(): boolean {
  const { pathname } = useLocation();
  const [scoreWaiting, setScoreWaiting] = useState(false);

  useEffect(() => {
    let stopped = false;
    let timer: number | undefined;
    const look = async () => {
      const news = await outboxNews();
      // The host hands each late delivery over once: it is announced even if home was just left.
      news.lateAchievements.forEach(announceAchievement);
      news.lateHeldScores.forEach(showHeldRunToast);
      if (news.lateTopScore !== null) keepBestScore(news.lateTopScore).catch(() => undefined);
      if (stopped) return;
      setScoreWaiting(news.scoreWaiting);
      if (news.anythingWaiting) timer = window.setTimeout(look, outboxCheckIntervalMs);
    };
    void look();
    return () => {
      stopped = true;
      window.clearTimeout(timer);
    };
  }, [pathname]);

  return scoreWaiting;
}
