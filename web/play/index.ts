// The play page: checks that somebody is signed in, then starts the game module in the canvas and
// keeps the keyboard on it.
import { startGame } from "../../game/loader/game";
import { applyInputRule } from "../src/app/inputRule";
import { getUser, messageOf, type User } from "../src/host/bridge";
import { PageBridge } from "./bridge";
import "./index.css";

const gameModuleUrl = "/play/game_bg.wasm";

function showNotLoggedIn(app: HTMLElement) {
  const message = document.createElement("span");
  message.textContent = "Not logged in";
  message.style.color = "white";
  app.replaceChildren(message);
}

function localSeed(): bigint {
  const [low, high] = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(high) << 32n) | BigInt(low);
}

async function play(canvas: HTMLCanvasElement, user: User) {
  canvas.addEventListener("blur", () => setTimeout(() => canvas.focus()));
  canvas.focus();
  await startGame({
    canvas,
    wasmUrl: gameModuleUrl,
    bridge: new PageBridge(user),
    start: { seed: localSeed() },
  });
}

async function main() {
  applyInputRule(document);
  let user: Partial<User> | null = null;
  try {
    user = await getUser();
  } catch (error) {
    console.error(messageOf(error));
  }
  const app = document.getElementById("app")!;
  if (!user?.username) {
    showNotLoggedIn(app);
    return;
  }
  try {
    await play(document.getElementById("game-canvas") as HTMLCanvasElement, user as User);
  } catch (error) {
    console.error(messageOf(error));
  }
}

void main();
