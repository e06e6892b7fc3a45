// Watch mode: plays a player's best verified run back at real speed, with its sounds, and posts
// nothing. Esc returns to the leaderboard at once; the end of the run does after showing the final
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

async function fetchBestRun(username: string): Promise<BestRun | string> {
  const url = `${host().backend}/users/${encodeURIComponent(username)}/runs/best`;
  try {
    const response = await host().fetch(url);
    if (response.status === 404) return `${username} has no verified run to watch`;
    if (!response.ok || !isBestRun(response.data))
      return `The run of ${username} could not be loaded`;
    return response.data;
  } catch (error) {
    console.error(messageOf(error));
    return `The run of ${username} could not be loaded`;
  }
}

export async function watchBestRun(
  app: HTMLElement,
  canvas: HTMLCanvasElement,
  username: string,
  loading: Promise<LoadedGame>,
) {
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") backToBoard();
  });
  const run = await fetchBestRun(username);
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
