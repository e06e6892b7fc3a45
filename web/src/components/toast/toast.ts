// Toasts at the foot of the window, the same on the play page and the app pages: an unlocked
// achievement, or a notice in the same style.
import Toastify from "toastify-js";
import "toastify-js/src/toastify.css";
import { playPageAchievements } from "../../achievementCatalogue";
import { messages } from "../../messages";
import "./toast.css";

const rarityColours: Readonly<Record<number, string>> = { 3: "#cfb35d", 2: "#9840c4d0" };

function showToastOf(content: HTMLElement) {
  Toastify({
    node: content,
    duration: 4000,
    gravity: "bottom",
    position: "left",
    style: { background: "rgba(0, 0, 0, 0.7)", borderRadius: "10px", color: "black" },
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
