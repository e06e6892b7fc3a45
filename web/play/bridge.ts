// The game's bridge to the page: records achievements and the final score on the backend with the
// run that proves them, keeps the signed-in user in the host, and returns home at the end of a game.
import type { GameBridge, RecordedRun } from "../../game/loader/game";
import { announceAchievement } from "../src/components/toast/announceAchievement";
import { host, messageOf, type User } from "../src/host/bridge";
import { paths } from "../src/paths";
import { runProof, type RunTicket } from "./runTicket";

export class PageBridge implements GameBridge {
  /**
   * `user` is the record `get_user` answered; it holds the password, so it never reaches the
   * console. Without a ticket the game is not ranked and nothing is posted: the backend would
   * refuse it.
   */
  constructor(
    private readonly user: User,
    private readonly ticket: RunTicket | null,
    private readonly run: RecordedRun,
  ) {}

  private userPath(): string {
    return `${host().backend}/users/${encodeURIComponent(this.user.username)}`;
  }

  /**
   * POSTs `path` under the user with the run so far as its proof, through the host's outbox: a
   * post the backend cannot take now is kept and sent again later, even after a restart.
   */
  private postWithProof(path: string, ticket: RunTicket) {
    return host().fetch(`${this.userPath()}${path}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: runProof(ticket.run, this.run.recording()),
      durable: true,
    });
  }

  postAchievement(id: number) {
    if (this.ticket) void this.recordAchievement(id, this.ticket);
  }

  private async recordAchievement(id: number, ticket: RunTicket) {
    try {
      const response = await this.postWithProof(`/achievements/${id}`, ticket);
      // Kept by the host: home announces it once the backend records it.
      if (response.queued) return;
      if (!response.ok) {
        console.error(`Response status: ${response.status}`);
        return;
      }
      announceAchievement(id);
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
    if (this.ticket) this.postWithProof(`/score/${score}`, this.ticket).catch(() => undefined);
  }

  endGame() {
    window.location.assign(paths.home);
  }
}
