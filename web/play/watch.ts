// Watch mode: plays a player's best verified run, or any kept run by its id, back at real speed,
// with its sounds, and posts nothing. Esc returns to the leaderboard at once; the end of the run does after showing the final
// score for a moment.
import { WatchRefused, type GameBridge, type LoadedGame } from "../../game/loader/game";
import { host, messageOf } from "../src/host/bridge";
import { paths } from "../src/paths";

interface BestRun {
  username: string;
  score: number;
  recording: string;
}

function isBestRun(data: unknown): data is BestRun {
  const run = data as Partial<BestRun> | null;
  return (
    typeof run?.username === "string" &&
    typeof run.score === "number" &&
    typeof run.recording === "string"
  );
}

function bytesOfBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function showBanner(app: HTMLElement, text: string): HTMLElement {
  const banner = document.createElement("div");
  banner.className = "watch-banner";
  banner.textContent = text;
  app.prepend(banner);
  return banner;
}

/** How long the run's last frame and its final score stay on screen before the board returns. */
const END_SHOWN_MS = 3000;

function backToBoard() {
  window.location.assign(paths.leaderboard);
}

let boardScheduled = false;

/**
 * Both the game's end and the run's last frame say so, often a few frames apart: a second
 * navigation to the board would abort the first.
 */
function backToBoardOnceTheEndIsSeen() {
  if (boardScheduled) return;
  boardScheduled = true;
  setTimeout(backToBoard, END_SHOWN_MS);
}

/**
 * The bridge of a watched run: the game's reports change nothing, its end returns to the board.
 * The HUD counts a wounding hit only at the next kill, so the score the run ends with is shown in
 * the banner: the viewer sees the score the playback reached, hits after the last kill included.
 */
function watchBridge(banner: HTMLElement, username: string): GameBridge {
  return {
    postAchievement: () => undefined,
    updateScore: (score) => {
      banner.textContent = `The run of ${username} ended at ${score} pt`;
    },
    endGame: backToBoardOnceTheEndIsSeen,
  };
}

/** What to watch: a player's best run, or a kept run by its id (and watch key, for one not public). */
export type Watched = { username: string } | { run: string; key: string | null };

/** The watch mode's parameters of a play page's query: `?watch=<username>` or `?run=<id>[&key=…]`. */
export function watchedIn(search: string): Watched | null {
  const query = new URLSearchParams(search);
  const username = query.get("watch");
  if (username !== null) return { username };
  const run = query.get("run");
  return run === null || run === "" ? null : { run, key: query.get("key") };
}

function runUrl(watched: Watched): string {
  if ("username" in watched)
    return `${host().backend}/users/${encodeURIComponent(watched.username)}/runs/best`;
  const key = watched.key === null ? "" : `?key=${encodeURIComponent(watched.key)}`;
  return `${host().backend}/runs/${encodeURIComponent(watched.run)}${key}`;
}

async function fetchRun(watched: Watched): Promise<BestRun | string> {
  const named = "username" in watched ? `The run of ${watched.username}` : "This run";
  try {
    const response = await host().fetch(runUrl(watched));
    if (response.status === 404)
      return "username" in watched
        ? `${watched.username} has no verified run to watch`
        : "This run is not there to watch";
    if (!response.ok || !isBestRun(response.data)) return `${named} could not be loaded`;
    return response.data;
  } catch (error) {
    console.error(messageOf(error));
    return `${named} could not be loaded`;
  }
}

export async function watchRun(
  app: HTMLElement,
  canvas: HTMLCanvasElement,
  watched: Watched,
  loading: Promise<LoadedGame>,
) {
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") backToBoard();
  });
  const run = await fetchRun(watched);
  if (typeof run === "string") {
    showBanner(app, `${run}. Esc returns to the leaderboard.`);
    return;
  }
  const banner = showBanner(app, `Watching ${run.username}: ${run.score} pt`);
  canvas.addEventListener("blur", () => setTimeout(() => canvas.focus()));
  try {
    const game = (await loading).start({ watch: bytesOfBase64(run.recording) }, () =>
      watchBridge(banner, run.username),
    );
    await game.ended;
    backToBoardOnceTheEndIsSeen();
  } catch (error) {
    if (!(error instanceof WatchRefused)) throw error;
    banner.textContent =
      error.reason === "other rules"
        ? `This run of ${run.username} was played with another version of the game and cannot be shown here. Esc returns to the leaderboard.`
        : `This run of ${run.username} cannot be read. Esc returns to the leaderboard.`;
  }
}
