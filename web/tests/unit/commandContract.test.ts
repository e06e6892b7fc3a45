import { describe, expect, it } from "vitest";
import { readContract, userRecordTable } from "./contracts";
import { installHostShim } from "./hostShim";

// The host's own cases: its dispatcher test reads the same files.
interface Step {
  command: string;
  args?: unknown;
  answer?: unknown;
  error?: string;
}
interface Named {
  name: string;
}
const commands = readContract<{ cases: Array<Named & { steps: Step[] }> }>("commands.json");
const records = userRecordTable();

const invoke = (command: string, args?: unknown) =>
  window.host.invoke(command, args as Record<string, unknown> | undefined);

describe("the test shim's commands, as the host's", () => {
  it.each(commands.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    async (_name, { steps }) => {
      installHostShim();
      for (const step of steps) {
        const answer = invoke(step.command, step.args);
        if (step.error !== undefined) await expect(answer).rejects.toBe(step.error);
        else await expect(answer).resolves.toEqual(step.answer);
      }
    },
  );
});

describe("the test shim's user record, decoded as the host decodes it", () => {
  it.each(records.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    async (_name, { args, user, error }) => {
      installHostShim();
      const stored = invoke("set_user", args);
      if (error !== undefined) {
        await expect(stored).rejects.toBe(
          `invalid args \`user\` for command \`set_user\`: ${error}`,
        );
        await expect(invoke("get_user")).resolves.toMatchObject({ username: "" });
      } else {
        await expect(stored).resolves.toBeNull();
        await expect(invoke("get_user")).resolves.toEqual(user);
      }
    },
  );
});
