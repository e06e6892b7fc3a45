import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import { windowSizes } from "./fixtures/browser";

const session = useAppSession();
let nameCounter = 0;
const freshName = () => `Ab${Date.now().toString(36)}${nameCounter++}`;

const shiftedSymbols: Record<string, string> = { "@": "Digit2", "!": "Digit1", "#": "Digit3" };

/**
 * Types `text` key by key as a person does: capitals and symbols with Shift held down (a driver's
 * "type" would send them without Shift, which is not what a keyboard does).
 */
async function typeWithShift(page: Page, text: string) {
  for (const character of text) {
    if (character in shiftedSymbols)
      await page.keyboard.press(`Shift+${shiftedSymbols[character]}`);
    else if (/[A-Z]/.test(character)) await page.keyboard.press(`Shift+Key${character}`);
    else await page.keyboard.type(character);
  }
}

/**
 * How far the label's text lies above the line the field's own text is written on (negative when
 * it lies over it).
 */
const labelClearance = (page: Page, label: string) =>
  page.evaluate((label) => {
    const field = Array.from(document.querySelectorAll<HTMLElement>(".field")).find(
      (candidate) => candidate.querySelector("label")?.textContent === label,
    )!;
    const text = document.createRange();
    text.selectNodeContents(field.querySelector("label")!);
    const input = field.querySelector("input")!;
    const textTop =
      input.getBoundingClientRect().top + parseFloat(getComputedStyle(input).paddingTop);
    return textTop - text.getBoundingClientRect().bottom;
  }, label);

describe("typing into the sign-up and login fields", () => {
  it.each([
    ["an address that fails the e-mail pattern", "up", "Email", "ab@"],
    ["a valid address", "up", "Email", "ada@example.com"],
    ["a user name", "up", "Username", "x"],
    ["nothing", "down", "Email", ""],
  ])(
    "with %s typed and the focus elsewhere, the label is %s",
    async (_case, where, label, text) => {
      const app = await session.open("/signin", windowSizes.signin);
      await app.page.getByLabel(label, { exact: true }).click();
      await app.page.keyboard.type(text);
      await app.page.getByLabel("Confirm password").click();
      // The label moves with a transition once the focus has gone: measure where it comes to rest.
      await app.page.waitForFunction(() =>
        document.getAnimations().every((animation) => animation.playState !== "running"),
      );
      const clearance = await labelClearance(app.page, label);
      if (where === "up") expect(clearance).toBeGreaterThanOrEqual(0);
      else expect(clearance).toBeLessThan(0);
    },
  );

  it("takes capitals and @ typed with Shift, signs up with exactly those texts and logs in with them", async () => {
    const username = freshName();
    const password = "Secret123";
    const signup = await session.open("/signin", windowSizes.signin);
    const fill = async (page: Page, label: string, text: string) => {
      await page.getByLabel(label, { exact: true }).click();
      await typeWithShift(page, text);
    };
    await fill(signup.page, "Email", "Ab@x.io");
    await fill(signup.page, "Username", username);
    await fill(signup.page, "Password", password);
    await fill(signup.page, "Confirm password", password);
    expect(await signup.page.getByLabel("Email").inputValue()).toBe("Ab@x.io");
    await signup.page.getByRole("button", { name: "Signin" }).click();
    await signup.page.waitForURL("**/home");
    await signup.page.getByText("Ab@x.io", { exact: true }).waitFor();

    const login = await session.open("/login");
    await fill(login.page, "Username", username);
    await fill(login.page, "Password", password);
    await login.page.keyboard.press("Enter");
    await login.page.waitForURL("**/home");
    await login.page.getByText(username, { exact: true }).waitFor();
  });
});

describe("the achievements search field", () => {
  // The form stylesheet of the login screen makes every box border-box for the rest of the
  // document; a document loaded on the page itself (as after a game) has no such rule.
  it.each([
    ["reached from the login screen", false],
    ["loaded afresh, as after a game", true],
  ])("is 250 px wide %s", async (_case, reload) => {
    const username = freshName();
    await seedAccount(session.backend.url, { username, password: "pass-words123" });
    const app = await session.open("/login", windowSizes.home);
    await app.page.getByLabel("Username").fill(username);
    await app.page.getByLabel("Password").fill("pass-words123");
    await app.page.keyboard.press("Enter");
    await app.page.waitForURL("**/home");
    if (reload) await app.page.goto(`${session.site.url}/home/achievements`);
    else await app.page.getByRole("link", { name: "Achievements" }).click();
    const search = app.page.getByRole("textbox", { name: "Search" });
    expect((await search.boundingBox())?.width).toBe(250);
  });
});
