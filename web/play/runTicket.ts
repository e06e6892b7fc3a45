// The ticket a ranked game is played under: the backend hands out a single-use run id and the seed
// the game starts from, and replays the run before it records anything the run claims.
import { host, messageOf } from "../src/host/bridge";
import { within } from "./within";

export interface RunTicket {
  run: string;
  seed: bigint;
}

/**
 * Why a game goes without a ticket: the backend could not be reached, did not answer in time or
 * refused, or it refused because the player started too many games in a short while (429).
 */
export type NoTicket = "unavailable" | "too many games";

const maxSeed = (1n << 64n) - 1n;
// The game waits for the ticket; a backend that does not answer in time leaves it unranked.
const ticketTimeoutMs = 5000;

/** The seed as the backend writes it: a 64-bit whole number in decimal. */
export function parseSeed(text: unknown): bigint | null {
  if (typeof text !== "string" || !/^\d{1,20}$/.test(text)) return null;
  const seed = BigInt(text);
  return seed <= maxSeed ? seed : null;
}

/** A ticket for `username`'s next game, or why there is none. */
export async function takeTicket(username: string): Promise<RunTicket | NoTicket> {
  const url = `${host().backend}/users/${encodeURIComponent(username)}/runs`;
  const ticket = host()
    .fetch<{ run?: unknown; seed?: unknown }>(url, { method: "POST" })
    .then((response): RunTicket | NoTicket => {
      const seed = parseSeed(response.data?.seed);
      const run = response.data?.run;
      if (response.ok && typeof run === "string" && run !== "" && seed !== null)
        return { run, seed };
      console.error(`No run ticket: response status ${response.status}`);
      return response.status === 429 ? "too many games" : "unavailable";
    })
    .catch((error: unknown): NoTicket => {
      console.error(`No run ticket: ${messageOf(error)}`);
      return "unavailable";
    });
  return within(ticket, ticketTimeoutMs, "unavailable" as const);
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
