import { describe, expect, it } from "vitest";
import { readOutboxReport, type OutboxNews } from "./outboxReport";

const score = { path: "/users/ada/score/120" };
const achievement = (id: number, status: number) => ({
  path: `/users/ada/achievements/${id}`,
  status,
  data: status === 201 ? { id } : { error: "no" },
});

type News = Omit<OutboxNews, "lateHeldScores"> & Partial<OutboxNews>;

describe("what home learns from the outbox", () => {
  it.each<[string, unknown, News]>([
    [
      "nothing kept",
      { waiting: [], delivered: [] },
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
    [
      "the score waits",
      { waiting: [score], delivered: [] },
      { anythingWaiting: true, scoreWaiting: true, lateAchievements: [], lateTopScore: null },
    ],
    [
      "only an achievement waits",
      { waiting: [{ path: "/users/ada/achievements/2" }], delivered: [] },
      { anythingWaiting: true, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
    [
      "recorded late, in order; late refusals and the score are no news",
      {
        waiting: [],
        delivered: [
          achievement(5, 201),
          { path: "/users/ada/score/120", status: 200, data: { topScore: 120 } },
          achievement(3, 409),
          achievement(6, 422),
          achievement(2, 201),
        ],
      },
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [5, 2], lateTopScore: 120 },
    ],
    [
      "two scores taken late: the best the backend answered",
      {
        waiting: [],
        delivered: [
          { path: "/users/ada/score/90", status: 200, data: { topScore: 150, verified: true } },
          { path: "/users/ada/score/150", status: 200, data: { topScore: 150, verified: true } },
          { path: "/users/ada/score/900", status: 422, data: { error: "different score" } },
          { path: "/users/ada/score/30", status: 200, data: { topScore: "999" } },
          { path: "/users/ada/achievements/2", status: 200, data: { topScore: 999 } },
        ],
      },
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [], lateTopScore: 150 },
    ],
    [
      "scores taken late that the backend holds for review, in order",
      {
        waiting: [],
        delivered: [
          {
            path: "/users/ada/score/90",
            status: 200,
            data: { topScore: 40, verified: true, held: [{ code: "slow_motion", detail: "x" }] },
          },
          { path: "/users/ada/score/40", status: 200, data: { topScore: 40, held: [] } },
          { path: "/users/ada/score/70", status: 422, data: { held: [{ code: "signals" }] } },
          { path: "/users/ada/score/60", status: 200, data: { topScore: 40, held: "signals" } },
          { path: "/users/ada/score/30", status: 200, data: { held: [{ code: "unpaced" }] } },
          { path: "/users/ada/achievements/3", status: 200, data: { held: [{ code: "unpaced" }] } },
        ],
      },
      {
        anythingWaiting: false,
        scoreWaiting: false,
        lateAchievements: [],
        lateTopScore: 40,
        lateHeldScores: [90, 30],
      },
    ],
    [
      "a name with escaped characters",
      {
        waiting: [{ path: "/users/a%2Fda/score/7" }],
        delivered: [{ path: "/users/a%2Fda/achievements/4", status: 201 }],
      },
      { anythingWaiting: true, scoreWaiting: true, lateAchievements: [4], lateTopScore: null },
    ],
    [
      "paths of other routes",
      {
        waiting: [{ path: "/users/ada/runs" }],
        delivered: [
          { path: "/users/ada/achievements/2/x", status: 201 },
          { path: "/users/ada/achievements/", status: 201 },
        ],
      },
      { anythingWaiting: true, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
    [
      "malformed entries",
      {
        waiting: [null, 7, { path: 3 }],
        delivered: [null, "x", { path: "/users/ada/achievements/2", status: "201" }],
      },
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
    [
      "not an answer at all",
      null,
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
    [
      "lists that are not lists",
      { waiting: "score", delivered: { 0: achievement(2, 201) } },
      { anythingWaiting: false, scoreWaiting: false, lateAchievements: [], lateTopScore: null },
    ],
  ])("%s", (_case, answer, news) => {
    expect(readOutboxReport(answer)).toEqual({ lateHeldScores: [], ...news });
  });
});
