import { containsEmailAddress } from "./emailPattern";

export interface SignupForm {
  email: string;
  username: string;
  password: string;
  confirmation: string;
}

const checks: ReadonlyArray<[(form: SignupForm) => boolean, string]> = [
  [(form) => containsEmailAddress(form.email), "Incorrect email"],
  [(form) => form.username.length >= 4, "Username must be at least 4 characters long."],
  [(form) => form.password.length >= 5, "Password must be at least 5 characters long."],
  [(form) => /[a-zA-Z]/.test(form.password), "Password should contain letters a-z A-Z"],
  [(form) => /[0-9]/.test(form.password), "Password should contain numbers."],
  [(form) => form.password === form.confirmation, "Passwords do not match"],
];

/** The message of the first sign-up check the form fails, in the order the user is told; null when all pass. */
export function signupProblem(form: SignupForm): string | null {
  for (const [passes, message] of checks) {
    if (!passes(form)) return message;
  }
  return null;
}
