import { messages } from "../../messages";
import { containsEmailAddress } from "./emailPattern";

export interface SignupForm {
  email: string;
  username: string;
  password: string;
  confirmation: string;
}

const checks: ReadonlyArray<[(form: SignupForm) => boolean, string]> = [
  [(form) => containsEmailAddress(form.email), messages.signup.incorrectEmail],
  [(form) => form.username.length >= 4, messages.signup.shortUsername],
  [(form) => form.password.length >= 8, messages.signup.shortPassword],
  [(form) => /[a-zA-Z]/.test(form.password), messages.signup.passwordWithoutLetters],
  [(form) => /[0-9]/.test(form.password), messages.signup.passwordWithoutDigits],
  [(form) => form.password === form.confirmation, messages.signup.passwordsDiffer],
];

/** The message of the first sign-up check the form fails, in the order the user is told; null when all pass. */
export function signupProblem(form: SignupForm): string | null {
  for (const [passes, message] of checks) {
    if (!passes(form)) return message;
  }
  return null;
}
