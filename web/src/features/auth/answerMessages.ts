import { failureMessage } from "../../api/failureMessage";
import type { Outcome } from "../../api/outcome";
import type { HostResponse } from "../../host/bridge";
import { messages } from "../../messages";
import { reasonOf } from "../../api/serverReason";

/** A refused login (401, or a success without a user) is a wrong name or password; server trouble is told as such. */
export function loginFailure(outcome: Outcome): string {
  return failureMessage(outcome, () => messages.login.refused);
}

function signupRefusal({ ok, status, data }: HostResponse): string {
  if (ok) return messages.signup.emptyAnswer;
  if (status === 409) return messages.signup.userExists;
  if (status === 400) return reasonOf(data) ?? messages.signup.refusedWithoutReason(status);
  return messages.signup.refusedWithoutReason(status);
}

/** A taken name (409), the server's reason (400), or trouble on the server's side. */
export function signupFailure(outcome: Outcome): string {
  return failureMessage(outcome, signupRefusal);
}
