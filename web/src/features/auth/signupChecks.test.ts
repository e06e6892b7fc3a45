import { describe, expect, it } from "vitest";
import { containsEmailAddress } from "./emailPattern";
import { signupProblem, type SignupForm } from "./signupChecks";

const valid: SignupForm = {
  email: "ada@example.com",
  username: "adalove",
  password: "abc12xyz",
  confirmation: "abc12xyz",
};

describe("the e-mail pattern", () => {
  it.each([
    ["a lower-case address", "ada@example.com", true],
    ["a domain that begins with a capital", "ada@Example.com", false],
    ["a single-label domain", "ada@localhost", false],
    ["an address among other words", "write to ada@example.com today", true],
    ["a quoted local part", '"ada.lovelace"@example.com', true],
    ["a space inside quotes (not allowed there)", '"ada lovelace"@example.com', false],
    ["an address literal", "ada@[192.168.0.1]", true],
    ["no at sign", "ada.example.com", false],
  ])("%s: %s → %s", (_case, text, passes) => {
    expect(containsEmailAddress(text)).toBe(passes);
  });
});

describe("the sign-up checks, first failure wins", () => {
  it.each<[string, Partial<SignupForm>, string | null]>([
    ["all good", {}, null],
    ["capitalised domain", { email: "ada@Example.com" }, "Incorrect email"],
    ["single-label domain", { email: "ada@localhost" }, "Incorrect email"],
    ["address inside other words", { email: "mail ada@example.com please" }, null],
    [
      "3-character name before any password check",
      { username: "ada", password: "x" },
      "Username must be at least 4 characters long.",
    ],
    [
      "short password",
      { password: "abc1234", confirmation: "abc1234" },
      "Password must be at least 8 characters long.",
    ],
    [
      "letters-only password",
      { password: "abcdefgh", confirmation: "abcdefgh" },
      "Password should contain numbers.",
    ],
    [
      "digits-only password",
      { password: "12345678", confirmation: "12345678" },
      "Password should contain letters a-z A-Z",
    ],
    ["mismatch", { confirmation: "abc13" }, "Passwords do not match"],
  ])("%s", (_case, change, message) => {
    expect(signupProblem({ ...valid, ...change })).toBe(message);
  });
});
