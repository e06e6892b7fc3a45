import { messages } from "../messages";
import { failureMessage } from "./failureMessage";
import type { Outcome } from "./outcome";
import { reasonOf } from "./serverReason";

/**
 * What an account call that did not succeed says: a refused password (401) in the screen's own
 * words, the server's reason for a refused form (400, 404), or trouble on the server's side.
 */
export function accountFailure(outcome: Outcome, refusedPassword: string): string {
  return failureMessage(outcome, ({ status, data }) => {
    if (status === 401) return refusedPassword;
    return reasonOf(data) ?? messages.account.refusedWithoutReason(status);
  });
}

/** Whether the call succeeded. */
export function succeeded(outcome: Outcome): boolean {
  return outcome.answered && outcome.response.ok;
}

/**
 * The page's own check of a new password before it is sent: the sign-up screen's length rule and
 * the confirmation. The server checks the rest (the most common passwords) and says so.
 */
export function newPasswordProblem(password: string, confirmation: string): string | null {
  if ([...password].length < 8) return messages.signup.shortPassword;
  if (password !== confirmation) return messages.signup.passwordsDiffer;
  return null;
}
