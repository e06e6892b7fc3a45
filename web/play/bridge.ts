// The game's bridge to the page: records achievements and the final score on the backend, keeps
// the signed-in user in the host, and returns home at the end of a game.
import type { GameBridge } from "../../game/loader/game";
import { host, messageOf, type User } from "../src/host/bridge";
import { paths } from "../src/paths";
import { show_toast } from "./toast";
import { playUnlockSound } from "./unlockSound";

export class PageBridge implements GameBridge {
  /** `user` is the record `get_user` answered; it holds the password, so it never reaches the console. */
  constructor(private readonly user: User) {}

  private userPath(): string {
    return `${host().backend}/users/${encodeURIComponent(this.user.username)}`;
  }

  postAchievement(id: number) {
    void this.recordAchievement(id);
  }

  private async recordAchievement(id: number) {
    try {
      const response = await host().fetch(`${this.userPath()}/achievements/${id}`, {
        method: "POST",
      });
      if (!response.ok) {
        console.error(`Response status: ${response.status}`);
        return;
      }
      playUnlockSound().catch((error) => console.error(messageOf(error)));
      show_toast(id - 1);
    } catch (error) {
      console.error(messageOf(error));
    }
  }

  updateScore(score: number) {
    const { user } = this;
    user.topScore = Math.max(user.topScore, score);
    // Both are handed to the host now: endGame follows at once and the page is left, but the host
    // completes them anyway.
    host()
      .invoke("set_user", { user })
      .catch((error) => console.error(messageOf(error)));
    host()
      .fetch(`${this.userPath()}/score/${score}`, { method: "POST" })
      .catch(() => undefined);
  }

  endGame() {
    window.location.assign(paths.home);
  }
}
