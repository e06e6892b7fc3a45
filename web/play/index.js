// The play page: checks that somebody is signed in, then starts the game module in the canvas and
// keeps the keyboard on it.
import { setUser } from "./snippets/game/src/toast.js";

const allowedCtrlKeys = new Set(["C", "c", "A", "a", "V", "v"]);

// The same key and click rule as the app pages: no browser shortcuts, no reload, no context menu.
function blockBrowserKeys(event) {
  if (/^F([1-9]|1[0-2])$/.test(event.key ?? "")) {
    event.preventDefault();
  } else if (
    (event.ctrlKey || event.shiftKey) &&
    !(event.ctrlKey && allowedCtrlKeys.has(event.key))
  ) {
    event.preventDefault();
  }
}

function applyInputRule() {
  document.documentElement.style.overflow = "hidden";
  document.addEventListener("contextmenu", (event) => event.preventDefault());
  document.addEventListener("keydown", blockBrowserKeys);
  document.addEventListener("click", blockBrowserKeys);
}

function showNotLoggedIn() {
  const app = document.getElementById("app");
  const message = document.createElement("span");
  message.textContent = "Not logged in";
  message.style.color = "white";
  app.replaceChildren(message);
}

async function startGame() {
  const canvas = document.getElementById("game-canvas");
  canvas.addEventListener("blur", () => setTimeout(() => canvas.focus()));
  canvas.focus();
  // The loader is imported only here so that a page without a user never fetches the module.
  const { default: start } = await import("./game.js");
  await start();
}

async function main() {
  applyInputRule();
  let user;
  try {
    user = await window.host.invoke("get_user");
  } catch (error) {
    console.error(error instanceof Error ? error.message : String(error));
  }
  if (!user?.username) {
    showNotLoggedIn();
    return;
  }
  setUser(user);
  try {
    await startGame();
  } catch (error) {
    console.error(error instanceof Error ? error.message : String(error));
  }
}

main();
