// The play page: checks that somebody is signed in, takes a ticket for a ranked game, then starts
// the game module in the canvas and keeps the keyboard on it. With ?watch=<username> it plays that
// player's best run back instead, with ?run=<id> (and &key=, a moderator's link) that kept run
// (watch.ts); a run opened by its id needs nobody signed in, as a moderator's link is followed by
// whoever the operator hands it to.
import { loadGame, type LoadedGame } from "../../game/loader/game";
import { applyInputRule } from "../src/app/inputRule";
import { showNotice } from "../src/components/toast/toast";
import { getUser, host, messageOf, type User } from "../src/host/bridge";
import { messages } from "../src/messages";
import { PageBridge } from "./bridge";
import { takeTicket, type NoTicket, type RunTicket } from "./runTicket";
import { watchedIn, watchRun } from "./watch";
import "./index.css";

const gameModuleUrl = "/play/game_bg.wasm";

function showNotLoggedIn(app: HTMLElement) {
  const message = document.createElement("span");
  message.textContent = "Not logged in";
  message.style.color = "white";
  app.replaceChildren(message);
}

/** The game's timing lines go to the host, which writes them out for a benchmark. */
function reportTiming(line: string) {
  host()
    .invoke("page_timing", { line })
    .catch(() => undefined);
}

const unrankedBecause: Record<NoTicket, string> = {
  unavailable: messages.play.noTicket,
  "too many games": messages.play.tooManyGames,
};

function localSeed(): bigint {
  const [low, high] = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(high) << 32n) | BigInt(low);
}

async function play(canvas: HTMLCanvasElement, user: User, loading: Promise<LoadedGame>) {
  canvas.addEventListener("blur", () => setTimeout(() => canvas.focus()));
  canvas.focus();
  const taking = takeTicket(user.username).then((answer): RunTicket | null => {
    performance.mark("hexbuster:ticket");
    if (typeof answer === "object") return answer;
    showNotice(messages.play.unranked, unrankedBecause[answer]);
    return null;
  });
  const [loaded, ticket] = await Promise.all([loading, taking]);
  loaded.start({ seed: ticket?.seed ?? localSeed() }, (run) => new PageBridge(user, ticket, run));
}

async function main() {
  performance.mark("hexbuster:script");
  applyInputRule(document);
  let user: Partial<User> | null = null;
  try {
    user = await getUser();
  } catch (error) {
    console.error(messageOf(error));
  }
  performance.mark("hexbuster:user");
  const app = document.getElementById("app")!;
  const watched = watchedIn(window.location.search);
  if (!user?.username && !(watched !== null && "run" in watched)) {
    showNotLoggedIn(app);
    return;
  }
  // Nobody signed in fetches nothing; otherwise the module is fetched, compiled and instantiated
  // while the page asks for a ticket or the watched run.
  const canvas = document.getElementById("game-canvas") as HTMLCanvasElement;
  const loading = loadGame({ canvas, wasmUrl: gameModuleUrl, report: reportTiming });
  loading.catch(() => undefined); // reported below, where the game is started
  try {
    if (watched !== null) await watchRun(app, canvas, watched, loading);
    else await play(canvas, user as User, loading);
  } catch (error) {
    console.error(messageOf(error));
  }
}

void main();
