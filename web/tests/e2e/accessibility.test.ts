import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { seedAccount, useAppSession } from "./fixtures/appSession";
import { axeFindings } from "./fixtures/axe";
import { startBackend, type Backend } from "./fixtures/backend";
import { launchChromium, windowSizes } from "./fixtures/browser";
import { recordStandings } from "./fixtures/standings";

// axe-core on every screen, in the desktop page set (the host shim) and in the browser edition
// (hexbuster-server --web, its own browser host): a screen passes with no violation at all.
const editionDir = resolve(__dirname, "../../out-browser");
const password = "pass-words123";
const player = { username: `axe${Date.now().toString(36)}`, password };

interface Screen {
  name: string;
  path: string;
  /** Whether a signed-in player with a verified game looks at it. */
  signedIn: boolean;
  /** Resolves once the screen shows what it is for (not a loading state). */
  shown(page: Page): Promise<unknown>;
  /** A state of the screen reached from there, checked as well. */
  opened?: { name: string; open(page: Page): Promise<unknown> };
}

const screens: Screen[] = [
  {
    name: "login",
    path: "/login",
    signedIn: false,
    shown: (page) => page.getByRole("button", { name: "Login" }).waitFor(),
  },
  {
    name: "sign-up",
    path: "/signin",
    signedIn: false,
    shown: (page) => page.getByRole("button", { name: "Signin" }).waitFor(),
  },
  {
    name: "forgotten password",
    path: "/forgot-password",
    signedIn: false,
    shown: (page) => page.getByRole("button", { name: "Send" }).waitFor(),
  },
  {
    name: "reset from the mailed link",
    path: "/reset?token=0123456789abcdef",
    signedIn: false,
    shown: (page) => page.getByRole("button", { name: "Set password" }).waitFor(),
  },
  {
    name: "not found",
    path: "/no/such/page",
    signedIn: false,
    shown: (page) => page.getByText("This page could not be found.").waitFor(),
  },
  {
    name: "profile",
    path: "/home",
    signedIn: true,
    shown: (page) =>
      page
        .getByText(/^\d+#$/)
        .first()
        .waitFor(),
  },
  {
    name: "leaderboard",
    path: "/home/leaderboard",
    signedIn: true,
    shown: (page) => page.locator(".leaderboard-row--own").first().waitFor(),
  },
  {
    name: "achievements",
    path: "/home/achievements",
    signedIn: true,
    shown: (page) =>
      page
        .getByText(/% of players/)
        .first()
        .waitFor(),
    opened: {
      name: "its filters open",
      open: async (page) => {
        await page.getByRole("button", { name: "Filters" }).click();
        await page.getByText("Completion :").waitFor();
        await page.waitForFunction(() =>
          document.getAnimations().every((animation) => animation.playState !== "running"),
        );
      },
    },
  },
  {
    name: "play page, signed out",
    path: "/play/index.html",
    signedIn: false,
    shown: (page) => page.getByText("Not logged in").waitFor(),
  },
  {
    name: "play page, in a game",
    path: "/play/index.html",
    signedIn: true,
    shown: (page) => page.locator("#game-canvas").waitFor(),
  },
];

async function expectNoViolation(page: Page) {
  expect(await axeFindings(page)).toEqual([]);
}

/** The player with a verified game and two achievements on `backend`. */
const recordPlayer = (backend: Backend) =>
  recordStandings(backend, [{ ...player, verifiedScore: 300, achievements: [1, 7] }]);

async function logIn(page: Page, appUrl: string) {
  await page.goto(`${appUrl}/login`);
  await page.getByLabel("Username").fill(player.username);
  await page.getByLabel("Password").fill(password);
  await page.keyboard.press("Enter");
  await page.waitForURL("**/home");
}

describe("the desktop page set has no accessibility violation", () => {
  const session = useAppSession();
  beforeAll(() => recordPlayer(session.backend));

  it.each(screens)("$name", async (screen) => {
    const app = await session.open("/login", windowSizes.home);
    if (screen.signedIn) await logIn(app.page, session.site.url);
    await app.page.goto(`${session.site.url}${screen.path}`);
    await screen.shown(app.page);
    await expectNoViolation(app.page);
    if (screen.opened) {
      await screen.opened.open(app.page);
      await expectNoViolation(app.page);
    }
  });

  it("offline", async () => {
    const app = await session.open("/login");
    await app.page.getByRole("button", { name: "Login" }).waitFor();
    await app.context.setOffline(true);
    await app.page.getByText("No internet hehe ...").waitFor();
    await expectNoViolation(app.page);
  });
});

describe("a new player's empty screens say what to do, with no accessibility violation", () => {
  // A backend of its own, where nobody has played a verified game: the board is empty.
  const session = useAppSession();
  beforeAll(() => seedAccount(session.backend.url, player));

  it.each([
    ["/home", "No games played yet. Press Play to start your first."],
    ["/home/leaderboard", "Nobody is on the board yet. Play a game to be the first."],
    ["/home/achievements", "No achievements earned yet. Play a game to earn your first."],
  ])("%s", async (path, line) => {
    const app = await session.open("/login", windowSizes.home);
    await logIn(app.page, session.site.url);
    await app.page.goto(`${session.site.url}${path}`);
    await app.page.getByText(line, { exact: true }).waitFor();
    await expectNoViolation(app.page);
  });
});

describe("the browser edition has no accessibility violation", () => {
  let backend: Backend;
  let browser: Browser;
  beforeAll(async () => {
    [backend, browser] = await Promise.all([startBackend(["--web", editionDir]), launchChromium()]);
    await recordPlayer(backend);
  }, 120_000);
  afterAll(async () => {
    await browser?.close();
    await backend?.close();
  });

  it.each(screens)("$name", async (screen) => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 900 } });
    try {
      const page = await context.newPage();
      if (screen.signedIn) await logIn(page, backend.url);
      await page.goto(`${backend.url}${screen.path}`);
      await screen.shown(page);
      await expectNoViolation(page);
      if (screen.opened) {
        await screen.opened.open(page);
        await expectNoViolation(page);
      }
    } finally {
      await context.close();
    }
  });
});
