// The ticket a ranked game is played under: the backend hands out a single-use run id and the seed
// the game starts from, and replays the run before it records anything the run claims.
import { host, messageOf } from "../src/host/bridge";

export interface RunTicket {
  run: string;
  seed: bigint;
}

const maxSeed = (1n << 64n) - 1n;
// The game waits for the ticket; a backend that does not answer in time leaves it unranked.
const ticketTimeoutMs = 5000;

/** The seed as the backend writes it: a 64-bit whole number in decimal. */
export function parseSeed(text: unknown): bigint | null {
  if (typeof text !== "string" || !/^\d{1,20}$/.test(text)) return null;
  const seed = BigInt(text);
  return seed <= maxSeed ? seed : null;
}

/** A ticket for `username`'s next game, or null when the backend is unreachable or refuses one. */
export async function takeTicket(username: string): Promise<RunTicket | null> {
  const url = `${host().backend}/users/${encodeURIComponent(username)}/runs`;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<null>(
    (done) => (timer = setTimeout(() => done(null), ticketTimeoutMs)),
  );
  const ticket = host()
    .fetch<{ run?: unknown; seed?: unknown }>(url, { method: "POST" })
    .then((response) => {
      const seed = parseSeed(response.data?.seed);
      const run = response.data?.run;
      if (response.ok && typeof run === "string" && run !== "" && seed !== null)
        return { run, seed };
      console.error(`No run ticket: response status ${response.status}`);
      return null;
    })
    .catch((error: unknown) => {
      console.error(`No run ticket: ${messageOf(error)}`);
      return null;
    });
  try {
    return await Promise.race([ticket, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

/** The proof sent with each achievement and score of a ranked game. */
export function runProof(run: string, recording: Uint8Array): { run: string; recording: string } {
  return { run, recording: base64Of(recording) };
}

function base64Of(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let at = 0; at < bytes.length; at += chunk)
    binary += String.fromCharCode(...bytes.subarray(at, at + chunk));
  return btoa(binary);
}
