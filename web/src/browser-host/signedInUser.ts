import type { User } from "../host/bridge";

export const emptyUser: User = {
  username: "",
  email: "",
  password: "",
  topScore: 0,
  createdAt: "",
};
const textFields = ["username", "email", "password", "createdAt"] as const;
const maxTopScore = 4294967295;

/**
 * The record `set_user` accepts, checked as the desktop host checks it (the five fields with their
 * types; other keys are dropped); the error text starts like the host's.
 */
export function decodeUser(value: unknown): User {
  const refuse = (why: string): never => {
    throw `invalid args \`user\` for command \`set_user\`: ${why}`;
  };
  if (value === null || typeof value !== "object" || Array.isArray(value))
    return refuse("expected an object");
  const record = value as Record<string, unknown>;
  for (const field of [...textFields, "topScore"]) {
    if (!(field in record)) refuse(`missing field \`${field}\``);
  }
  for (const field of textFields) {
    if (typeof record[field] !== "string")
      refuse(`invalid type for \`${field}\`, expected a string`);
  }
  const score = record.topScore;
  if (!Number.isInteger(score) || (score as number) < 0 || (score as number) > maxTopScore)
    refuse("invalid `topScore`, expected an unsigned 32-bit whole number");
  const { username, email, createdAt } = record as unknown as User;
  return { username, email, password: "", topScore: score as number, createdAt };
}

/**
 * The signed-in user for the tab's current document. What a page stores is kept in memory, never
 * its password; a document that has stored nothing yet (a reload, a page loaded anew) asks the
 * backend whose session the tab's cookie carries, so a reload keeps the user signed in.
 */
export class SignedInUser {
  private record: Promise<User> | null = null;

  constructor(private readonly askSession: () => Promise<User>) {}

  set(value: unknown): void {
    this.record = Promise.resolve(decodeUser(value));
  }

  get(): Promise<User> {
    this.record ??= this.askSession().catch(() => emptyUser);
    return this.record.then((user) => ({ ...user }));
  }
}
