import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHostShim, type FakeAnswer } from "../../../tests/unit/hostShim";
import { renderScreen } from "../../../tests/unit/renderScreen";
import { ForgotPasswordScreen } from "./ForgotPasswordScreen";
import { ResetPasswordScreen } from "./ResetPasswordScreen";

afterEach(() => vi.restoreAllMocks());

describe("the forgotten-password form", () => {
  it.each<[string, FakeAnswer, string]>([
    [
      "mail on its way",
      { status: 202, body: { message: "…" } },
      "If this account has an e-mail address, a link is on its way. It works once, within 30 minutes.",
    ],
    [
      "a server without mail",
      { status: 501, body: { error: "reset by mail is not available" } },
      "Reset by mail is not available on this server. Ask its operator for a reset link.",
    ],
    [
      "too many requests",
      { status: 429, body: { error: "too many" }, retryAfter: "300" },
      "Too many attempts. Try again in 5 minutes.",
    ],
  ])("tells the player about %s", async (_case, answer, message) => {
    const shim = installHostShim(() => answer);
    renderScreen("/forgot-password", <ForgotPasswordScreen />);
    await userEvent.type(screen.getByLabelText("Username"), "ada");
    await userEvent.click(screen.getByRole("button", { name: "Send" }));
    await screen.findByText(message);
    expect(shim.requests).toEqual([
      {
        url: "http://backend.test/user/password-reset",
        method: "POST",
        body: JSON.stringify({ username: "ada" }),
      },
    ]);
  });
});

describe("the reset page of the mailed link", () => {
  it("checks the new password before sending it with the link's token", async () => {
    const shim = installHostShim(() => ({ status: 204 }));
    renderScreen("/reset?token=abc", <ResetPasswordScreen />);
    await userEvent.type(screen.getByLabelText("New password"), "short7c");
    await userEvent.type(screen.getByLabelText("Confirm password"), "short7c");
    await userEvent.click(screen.getByRole("button", { name: "Set password" }));
    await screen.findByText("Password must be at least 8 characters long.");
    expect(shim.requests).toEqual([]);

    await userEvent.type(screen.getByLabelText("New password"), "8");
    await userEvent.type(screen.getByLabelText("Confirm password"), "8");
    await userEvent.click(screen.getByRole("button", { name: "Set password" }));
    await screen.findByText("Your password is set and every session has ended. Log in with it.");
    expect(shim.requests.map((request) => request.body)).toEqual([
      JSON.stringify({ token: "abc", new: "short7c8" }),
    ]);
  });

  it("shows the server's reason for a spent link", async () => {
    installHostShim(() => ({ status: 400, body: { error: "this reset link is already used" } }));
    renderScreen("/reset?token=abc", <ResetPasswordScreen />);
    await userEvent.type(screen.getByLabelText("New password"), "kettle-words");
    await userEvent.type(screen.getByLabelText("Confirm password"), "kettle-words");
    await userEvent.click(screen.getByRole("button", { name: "Set password" }));
    await screen.findByText("This reset link is already used");
  });
});
