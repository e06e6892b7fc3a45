import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../../../tests/unit/hostShim";
import { renderScreen } from "../../../tests/unit/renderScreen";
import { LoginScreen } from "./LoginScreen";
import { SignupScreen } from "./SignupScreen";

const alice = {
  username: "alice",
  email: "alice@example.com",
  password: "",
  topScore: 420,
  createdAt: "2026-01-01",
};

afterEach(() => vi.restoreAllMocks());

describe("the login screen", () => {
  it("sends empty fields too, and shows the refusal", async () => {
    const shim = installHostShim(() => ({ status: 401, body: { error: "no" } }));
    renderScreen("/login", <LoginScreen />);
    await userEvent.click(screen.getByRole("button", { name: "Login" }));
    await screen.findByText("Username/password incorrect");
    expect(shim.requests).toEqual([
      {
        url: "http://backend.test/user/login",
        method: "POST",
        body: JSON.stringify({ username: "", password: "" }),
      },
    ]);
  });

  it.each([
    ["in a field sends the login once", "Password", 1],
    ["on the Login button sends it once, not once more for the screen", "Login", 1],
    ["on the Forgot Password link moves on without sending it", "Forgot Password", 0],
    ["on the Signup link moves on without sending it", "Signup", 0],
  ])("Enter %s", async (_case, focused, sent) => {
    const shim = installHostShim(() => ({ status: 401, body: {} }));
    renderScreen("/login", <LoginScreen />);
    const target =
      focused === "Password"
        ? screen.getByLabelText("Password")
        : screen.getByRole(focused === "Login" ? "button" : "link", { name: focused });
    target.focus();
    await userEvent.keyboard("{Enter}");
    if (sent) await screen.findByText("Username/password incorrect");
    else await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(shim.requests).toHaveLength(sent);
  });

  it.each<[string, FakeAnswer]>([
    ["a success without content", { status: 200, body: null }],
    ["a success answering false", { status: 200, body: false }],
    ["a refusal", { status: 403, body: {} }],
  ])("treats %s as a wrong name or password", async (_case, answer) => {
    const shim = installHostShim(() => answer);
    renderScreen("/login", <LoginScreen />);
    await userEvent.type(screen.getByLabelText("Username"), "alice{Enter}");
    await screen.findByText("Username/password incorrect");
    expect(shim.calls.map((call) => call.command)).toEqual(["login"]);
  });

  it("stores the answered user as it came and moves on", async () => {
    const shim = installHostShim(() => ({ status: 200, body: alice }));
    renderScreen("/login", <LoginScreen />);
    await userEvent.type(screen.getByLabelText("Username"), "alice");
    await userEvent.type(screen.getByLabelText("Password"), "pw{Enter}");
    await screen.findByText("moved away");
    expect(shim.calls.at(-1)).toMatchObject({ command: "set_user", args: { user: alice } });
  });

  it("says the server cannot be reached when the call fails, and writes only the error to the console", async () => {
    const console = vi.spyOn(globalThis.console, "error").mockImplementation(() => undefined);
    installHostShim(() => {
      throw new Error("connection refused");
    });
    renderScreen("/login", <LoginScreen />);
    await userEvent.type(screen.getByLabelText("Password"), "secret{Enter}");
    await screen.findByText("Cannot reach the server. Please try again.");
    expect(console.mock.calls).toEqual([["connection refused"]]);
  });

  it.each<[string, FakeAnswer, string]>([
    ["in seconds", { status: 429, retryAfter: "30" }, "Try again in 30 seconds."],
    [
      "as a date",
      { status: 429, retryAfter: new Date(Date.now() + 120_000).toUTCString() },
      "Try again in 2 minutes.",
    ],
  ])("tells a throttled player the wait the server gave %s", async (_case, answer, wait) => {
    installHostShim(() => answer);
    renderScreen("/login", <LoginScreen />);
    await userEvent.type(screen.getByLabelText("Password"), "secret{Enter}");
    await screen.findByText(`Too many attempts. ${wait}`);
  });
});

describe("the sign-up screen", () => {
  async function signUp() {
    await userEvent.type(screen.getByLabelText("Email"), "ada@example.com");
    await userEvent.type(screen.getByLabelText("Username"), "adalove");
    await userEvent.type(screen.getByLabelText("Password"), "abc12xyz");
    await userEvent.type(screen.getByLabelText("Confirm password"), "abc12xyz{Enter}");
  }

  it.each<[string, () => FakeAnswer, string]>([
    ["a taken name", () => ({ status: 409, body: { error: "taken" } }), "User exists"],
    ["a success without content", () => ({ status: 200, body: "" }), "Server error"],
    [
      "a name the server refuses",
      () => ({ status: 400, body: { error: "user name looks like another player's" } }),
      "User name looks like another player's",
    ],
    [
      "a failing call",
      () => {
        throw new Error("offline");
      },
      "Cannot reach the server. Please try again.",
    ],
  ])("answers %s with its message", async (_case, answer, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    installHostShim(answer);
    renderScreen("/signin", <SignupScreen />);
    await signUp();
    await screen.findByText(message);
  });

  it("checks before sending anything", async () => {
    const shim = installHostShim();
    renderScreen("/signin", <SignupScreen />);
    await userEvent.type(screen.getByLabelText("Email"), "ada@Example.com{Enter}");
    await screen.findByText("Incorrect email");
    expect(shim.requests).toEqual([]);
  });

  it("sends the new account and stores it without the password", async () => {
    const shim = installHostShim(() => ({ status: 201, body: { username: "adalove" } }));
    renderScreen("/signin", <SignupScreen />);
    await signUp();
    await screen.findByText("moved away");
    const account = {
      username: "adalove",
      email: "ada@example.com",
      password: "abc12xyz",
      topScore: 0,
      createdAt: "",
    };
    expect(JSON.parse(shim.requests[0].body!)).toEqual(account);
    await waitFor(() =>
      expect(shim.calls.at(-1)).toEqual({
        command: "set_user",
        args: { user: { ...account, password: "" } },
        page: expect.any(String),
      }),
    );
  });
});
