import type { User } from "../host/bridge";
import { decodeUserArgument, emptyUser } from "../host-contract/userRecord";

/**
 * The signed-in user for the tab's current document. What a page stores is kept in memory, never
 * its password; a document that has stored nothing yet (a reload, a page loaded anew) asks the
 * backend whose session the tab's cookie carries, so a reload keeps the user signed in.
 */
export class SignedInUser {
  private record: Promise<User> | null = null;

  constructor(private readonly askSession: () => Promise<User>) {}

  /** Takes `set_user`'s whole argument object; the password is not kept. */
  set(args: unknown): void {
    this.record = Promise.resolve({ ...decodeUserArgument(args), password: "" });
  }

  get(): Promise<User> {
    this.record ??= this.askSession().catch(() => emptyUser);
    return this.record.then((user) => ({ ...user }));
  }
}
