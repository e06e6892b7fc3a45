import type { User } from "../host/bridge";

/** The record of nobody signed in: what `get_user` answers before any `set_user`. */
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
 * The record in `set_user`'s arguments (the JSON object the page sent), checked as the desktop host
 * checks it: the five fields with their types, the first fault in field order named in the host's
 * words, other keys dropped. A refusal rejects `set_user` with the host's error string and never
 * quotes a value, since the record holds a password. common/contracts/user_record.json holds the cases.
 */
export function decodeUserArgument(args: unknown): User {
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
  const { username, email, password, topScore, createdAt } = record as unknown as User;
  return { username, email, password, topScore, createdAt };
}
