// The game's bridge to the page: the three functions the game module imports, and the unlock toast.
import { achievements } from "../achievements.js";

const rarityColours = { 3: "#cfb35d", 2: "#9840c4d0" };
const unlockSoundUrl = "/play/achievement.mp3";

// The signed-in user, as answered by `get_user` when the page loaded. It holds the password, so it
// is never written to the console.
let user = null;

export function setUser(record) {
  user = record;
}

function userPath() {
  return `${window.host.backend}/users/${encodeURIComponent(user.username)}`;
}

function messageOf(error) {
  return error instanceof Error ? error.message : String(error);
}

// <audio> cannot play from the host's page scheme, so the sound goes through Web Audio: decoded
// once, and a new source per unlock so that quick unlocks overlap.
let audioContext = null;
let unlockSound = null;

function playUnlockSound() {
  audioContext ??= new AudioContext();
  unlockSound ??= fetch(unlockSoundUrl)
    .then((response) => response.arrayBuffer())
    .then((bytes) => audioContext.decodeAudioData(bytes));
  unlockSound
    .then((buffer) => {
      const source = audioContext.createBufferSource();
      source.buffer = buffer;
      source.connect(audioContext.destination);
      source.start();
    })
    .catch((error) => console.error(messageOf(error)));
}

export async function postAchievement(id) {
  try {
    const response = await window.host.fetch(`${userPath()}/achievements/${id}`, {
      method: "POST",
    });
    if (!response.ok) {
      console.error(`Response status: ${response.status}`);
      return;
    }
    playUnlockSound();
    show_toast(id - 1);
  } catch (error) {
    console.error(messageOf(error));
  }
}

export function updateScore(score) {
  user.topScore = Math.max(user.topScore, score);
  // Both are handed to the host now: endGame follows at once and the page is left, but the host
  // completes them anyway.
  window.host.invoke("set_user", { user }).catch((error) => console.error(messageOf(error)));
  window.host.fetch(`${userPath()}/score/${score}`, { method: "POST" }).catch(() => {});
}

export function endGame() {
  window.location.assign("/home");
}

export function show_toast(index) {
  const entry = achievements[index];

  const content = document.createElement("div");
  content.className = "toast-div";

  const image = document.createElement("img");
  image.src = `/achievements/${entry.img}`;
  image.alt = "Icon";

  const lines = document.createElement("div");
  lines.className = "toast-lines";
  const headline = document.createElement("span");
  headline.className = "toast-headline";
  headline.textContent = "Achievement unlocked !";
  const title = document.createElement("b");
  title.textContent = entry.title;
  title.style.color = rarityColours[entry.rarity] ?? "gray";
  lines.append(headline, title);

  content.append(image, lines);

  window
    .Toastify({
      node: content,
      duration: 4000,
      gravity: "bottom",
      position: "left",
      style: { background: "rgba(0, 0, 0, 0.7)", borderRadius: "10px", color: "black" },
    })
    .showToast();
}
