import type { User } from "../host/bridge";

export const emptyUser: User = {
  username: "",
  email: "",
  password: "",
  topScore: 0,
  createdAt: "",
};
const userFields = ["username", "email", "password", "topScore", "createdAt"] as const;
const maxTopScore = 4294967295;

// The desktop host's words for a JSON value's type in its refusals.
function typeOf(value: unknown): string {
  if (value === null) return "null";
  if (typeof value === "number") return "a number";
  if (Array.isArray(value)) return "an array";
  if (typeof value === "object") return "an object";
  return `a ${typeof value}`;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

/**
 * The record `set_user` accepts from its arguments, checked as the desktop host checks it (the
 * five fields with their types, the first fault in field order named in the host's words, other
 * keys dropped); the password is not kept. common/contracts/user_record.json holds the cases.
 */
export function decodeUser(args: unknown): User {
  const refuse = (why: string): never => {
    throw `invalid args \`user\` for command \`set_user\`: ${why}`;
  };
  if (!isObject(args)) return refuse("the arguments must be a JSON object");
  if (!Object.hasOwn(args, "user")) refuse("missing argument `user`");
  const record = args.user;
  if (!isObject(record)) return refuse("`user` must be a JSON object");
  for (const field of userFields) {
    if (!Object.hasOwn(record, field)) refuse(`missing field \`${field}\``);
    const found = record[field];
    if (field === "topScore") {
      if (typeof found !== "number")
        refuse(`field \`topScore\` must be a whole number, found ${typeOf(found)}`);
      if (!Number.isInteger(found) || (found as number) < 0 || (found as number) > maxTopScore)
        refuse("field `topScore` must be a whole number from 0 to 4294967295");
    } else if (typeof found !== "string") {
      refuse(`field \`${field}\` must be a string, found ${typeOf(found)}`);
    }
  }
  const { username, email, topScore, createdAt } = record as unknown as User;
  return { username, email, password: "", topScore, createdAt };
}

/**
 * The signed-in user for the tab's current document. What a page stores is kept in memory, never
 * its password; a document that has stored nothing yet (a reload, a page loaded anew) asks the
 * backend whose session the tab's cookie carries, so a reload keeps the user signed in.
 */
export class SignedInUser {
  private record: Promise<User> | null = null;

  constructor(private readonly askSession: () => Promise<User>) {}

  /** Takes `set_user`'s whole argument object. */
  set(args: unknown): void {
    this.record = Promise.resolve(decodeUser(args));
  }

  get(): Promise<User> {
    this.record ??= this.askSession().catch(() => emptyUser);
    return this.record.then((user) => ({ ...user }));
  }
}
