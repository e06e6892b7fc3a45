// The game's bridge to the page: records achievements and the final score on the backend with the
// run that proves them, sends checkpoints while a ranked game is played, keeps the signed-in user
// in the host, and returns home at the end of a game.
import type { GameBridge, RecordedRun } from "../../game/loader/game";
import { holdReasonsOf } from "../src/api/standing";
import { announceAchievement } from "../src/components/toast/announceAchievement";
import { host, messageOf, type HostResponse, type User } from "../src/host/bridge";
import { homeAfterHeldRun, paths } from "../src/paths";
import { CheckpointSchedule, type Checkpoint } from "./checkpoints";
import { runProof, type RunTicket } from "./runTicket";
import { within } from "./within";

/**
 * How long the end of a game waits for the score's answer before it goes home: long enough for the
 * backend's replay of a long game, short enough that a backend away does not hold the player on
 * the last frame (the host's outbox sends the score later then, and home learns of it there).
 */
export const scoreAnswerWaitMs = 3000;

export class PageBridge implements GameBridge {
  private readonly checkpoints: CheckpointSchedule | null;
  private scored: { score: number; answer: Promise<HostResponse | null> } | null = null;

  /**
   * `user` is the record `get_user` answered; it holds the password, so it never reaches the
   * console. Without a ticket the game is not ranked and nothing is posted: the backend would
   * refuse it. `leave` opens the page the game's end goes to.
   */
  constructor(
    private readonly user: User,
    private readonly ticket: RunTicket | null,
    private readonly run: RecordedRun,
    private readonly leave: (path: string) => void = (path) => window.location.assign(path),
  ) {
    this.checkpoints = ticket
      ? new CheckpointSchedule(
          () => run.settledRecording(),
          (checkpoint) => this.postCheckpoint(checkpoint, ticket),
        )
      : null;
  }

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

  /** Not durable: a checkpoint only counts when it arrives while the game is played. */
  private async postCheckpoint(checkpoint: Checkpoint, ticket: RunTicket) {
    const response = await host().fetch(
      `${this.userPath()}/runs/${encodeURIComponent(ticket.run)}/checkpoints`,
      { method: "POST", headers: { "Content-Type": "application/json" }, body: checkpoint },
    );
    if (!response.ok) console.error(`checkpoint refused: response status ${response.status}`);
  }

  frameRan(gameTimeMs: number) {
    this.checkpoints?.frameRan(gameTimeMs);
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
    this.checkpoints?.stop();
    const { user } = this;
    user.topScore = Math.max(user.topScore, score);
    // Both are handed to the host now: endGame follows at once, and the host completes them even
    // once the page is left.
    host()
      .invoke("set_user", { user })
      .catch((error) => console.error(messageOf(error)));
    if (this.ticket)
      this.scored = {
        score,
        answer: this.postWithProof(`/score/${score}`, this.ticket).catch(() => null),
      };
  }

  endGame() {
    void this.goHome();
  }

  /** Home, told when the backend holds the run for review (the page is gone by the time home shows). */
  private async goHome() {
    const scored = this.scored;
    const answer = scored ? await within(scored.answer, scoreAnswerWaitMs, null) : null;
    const held = answer?.ok === true && holdReasonsOf(answer.data).length > 0;
    this.leave(held && scored ? homeAfterHeldRun(scored.score) : paths.home);
  }
}
