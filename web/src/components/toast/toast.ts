// Toasts at the foot of the window, the same on the play page and the app pages: an unlocked
// achievement, a notice in the same style, and the word that a run is held for review (a look of
// its own: it is about the player's standing, not a reward).
import Toastify from "toastify-js";
import "toastify-js/src/toastify.css";
import { playPageAchievements } from "../../achievementCatalogue";
import { messages } from "../../messages";
import "./toast.css";

const rarityColours: Readonly<Record<number, string>> = { 3: "#cfb35d", 2: "#9840c4d0" };

const plainLook = { background: "rgba(0, 0, 0, 0.7)", borderRadius: "10px", color: "black" };
const reviewLook = {
  background: "rgba(48, 34, 6, 0.92)",
  border: "1px solid #d9a441",
  borderRadius: "10px",
  color: "black",
};

function showToastOf(content: HTMLElement, look = plainLook, duration = 4000) {
  Toastify({
    node: content,
    duration,
    gravity: "bottom",
    position: "left",
    style: look,
  }).showToast();
}

function toastContent(headline: string, title: HTMLElement, imageUrl?: string): HTMLElement {
  const content = document.createElement("div");
  content.className = "toast-div";
  if (imageUrl) {
    const image = document.createElement("img");
    image.src = imageUrl;
    image.alt = "Icon";
    content.append(image);
  }
  const lines = document.createElement("div");
  lines.className = "toast-lines";
  const head = document.createElement("span");
  head.className = "toast-headline";
  head.textContent = headline;
  lines.append(head, title);
  content.append(lines);
  return content;
}

/** Shows achievement `id` (its 1-based place in the catalogue); an id outside it shows nothing. */
export function showAchievementToast(id: number) {
  const entry = playPageAchievements[id - 1];
  if (!entry) return;
  const title = document.createElement("b");
  title.textContent = entry.title;
  title.style.color = rarityColours[entry.rarity] ?? "gray";
  showToastOf(
    toastContent(messages.toast.achievementUnlocked, title, `/achievements/${entry.img}`),
  );
}

/** A notice to the player in the unlock toast's style, without an image. */
export function showNotice(headline: string, text: string) {
  const line = document.createElement("b");
  line.textContent = text;
  line.style.color = "white";
  showToastOf(toastContent(headline, line));
}

/** Tells the player that the backend holds the run that scored `score` for review. */
export function showHeldRunToast(score: number) {
  const line = document.createElement("b");
  line.textContent = messages.review.heldScore(score);
  const content = toastContent(messages.review.headline, line);
  content.classList.add("toast-div--review");
  content.setAttribute("role", "status");
  // Longer than a notice: a sentence to read, about the player's own standing.
  showToastOf(content, reviewLook, 8000);
}
