import { describe, expect, it } from "vitest";
import type { Outcome } from "../../api/outcome";
import { loginFailure, signupFailure } from "./answerMessages";

const answer = (status: number, data: unknown = null, retryAfter?: number): Outcome => ({
  answered: true,
  response: { ok: status >= 200 && status <= 299, status, data, retryAfter },
});
const noAnswer: Outcome = { answered: false, error: new Error("connection refused") };

const unreachable = "Cannot reach the server. Please try again.";

describe("what the login and sign-up screens say when the server does not let the player in", () => {
  it.each<[string, Outcome, string, string]>([
    [
      "401",
      answer(401, { error: "user name or password incorrect" }),
      "Username/password incorrect",
      "The server did not accept the sign-up (error 401).",
    ],
    ["a success without content", answer(200, null), "Username/password incorrect", "Server error"],
    [
      "409",
      answer(409, { error: "user name is taken" }),
      "Username/password incorrect",
      "User exists",
    ],
    [
      "400 with the server's reason",
      answer(400, { error: "user name must not contain control characters" }),
      "Username/password incorrect",
      "User name must not contain control characters",
    ],
    [
      "400 without a reason",
      answer(400, "bad"),
      "Username/password incorrect",
      "The server did not accept the sign-up (error 400).",
    ],
    [
      "429 with Retry-After: 30",
      answer(429, { error: "too many" }, 30),
      "Too many attempts. Try again in 30 seconds.",
      "Too many attempts. Try again in 30 seconds.",
    ],
    [
      "429 with Retry-After: 90",
      answer(429, { error: "too many" }, 90),
      "Too many attempts. Try again in 2 minutes.",
      "Too many attempts. Try again in 2 minutes.",
    ],
    [
      "429 without Retry-After",
      answer(429, { error: "too many" }),
      "Too many attempts. Wait a little and try again.",
      "Too many attempts. Wait a little and try again.",
    ],
    [
      "503 with Retry-After: 1",
      answer(503, { error: "busy" }, 1),
      "The server is busy. Try again in 1 second.",
      "The server is busy. Try again in 1 second.",
    ],
    [
      "503 without Retry-After",
      answer(503, { error: "busy" }),
      "The server is busy. Try again in a moment.",
      "The server is busy. Try again in a moment.",
    ],
    ["500", answer(500, { error: "internal error" }), unreachable, unreachable],
    ["a gateway's 502", answer(502, "Bad Gateway"), unreachable, unreachable],
    ["a gateway's 504", answer(504, "Gateway Timeout"), unreachable, unreachable],
    ["no answer (network failure, timeout)", noAnswer, unreachable, unreachable],
  ])("%s → login: %s / sign-up: %s", (_case, outcome, login, signup) => {
    expect(loginFailure(outcome)).toBe(login);
    expect(signupFailure(outcome)).toBe(signup);
  });
});
