import { messageOf } from "../../host/bridge";
import { showAchievementToast } from "./toast";
import { playUnlockSound } from "./unlockSound";

/**
 * Tells the player the backend recorded achievement `id`: its toast with the unlock sound, on the
 * play page as it is earned and on the app pages when it was delivered late.
 */
export function announceAchievement(id: number): void {
  playUnlockSound().catch((error) => console.error(messageOf(error)));
  showAchievementToast(id);
}
