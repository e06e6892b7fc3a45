import { beforeEach, describe, expect, it, vi } from "vitest";
import { createBrowserHost } from "./browserHost";
import { HostSounds, soundFiles } from "./hostSounds";
import { emptyUser } from "../host-contract/userRecord";
import { fetchScopeTable, userRecordTable } from "../../tests/unit/contracts";

const origin = "https://play.example";
const alice = {
  username: "alice",
  email: "alice@example.org",
  password: "typed-secret",
  topScore: 300,
  createdAt: "2026-01-01T00:00:00Z",
};

type Answer = { status: number; text: string; retryAfter?: string } | Error;

/** A tab: its own document root and storage, a fetch that answers from a script of replies. */
function fakeTab(answers: Answer[] = [], tabOrigin = origin) {
  const requests: { url: string; init: RequestInit }[] = [];
  const fetch = vi.fn(async (url: string, init: RequestInit = {}) => {
    requests.push({ url, init });
    const answer = answers.shift() ?? { status: 200, text: "{}" };
    if (answer instanceof Error) throw answer;
    const headers = new Headers();
    if (answer.retryAfter !== undefined) headers.set("Retry-After", answer.retryAfter);
    return new Response(answer.text === "" ? null : answer.text, {
      status: answer.status,
      headers,
    });
  });
  const root = document.createElement("html");
  const window = {
    location: { origin: tabOrigin },
    document: { documentElement: root },
    fetch,
  } as unknown as Window;
  return { window, root, requests };
}

function fakeSounds() {
  return { startMusic: vi.fn(), playLaugh: vi.fn() } as unknown as HostSounds & {
    startMusic: ReturnType<typeof vi.fn>;
    playLaugh: ReturnType<typeof vi.fn>;
  };
}

const sizeOf = (root: HTMLElement) => ({
  width: root.style.getPropertyValue("--host-window-width"),
  height: root.style.getPropertyValue("--host-window-height"),
});

describe("the browser host's commands", () => {
  beforeEach(() => sessionStorage.clear());

  it.each([
    ["login", { width: 400, height: 650 }],
    ["signin", { width: 400, height: 800 }],
    ["home", { width: 700, height: 850 }],
    ["play", { width: 809, height: 832 }],
  ] as const)(
    "%s lays the page out at the desktop window's size, also for the next document",
    async (command, size) => {
      const tab = fakeTab();
      const host = createBrowserHost({
        window: tab.window,
        storage: sessionStorage,
        sounds: fakeSounds(),
      });
      expect(await host.invoke(command)).toBeNull();
      const expected = { width: `${size.width}px`, height: `${size.height}px` };
      expect(sizeOf(tab.root)).toEqual(expected);

      const next = fakeTab();
      createBrowserHost({ window: next.window, storage: sessionStorage, sounds: fakeSounds() });
      expect(sizeOf(next.root)).toEqual(expected);
      expect(next.root.hasAttribute("data-browser-host")).toBe(true);
    },
  );

  it("starts at the login window's size", () => {
    const tab = fakeTab();
    createBrowserHost({ window: tab.window, storage: sessionStorage, sounds: fakeSounds() });
    expect(sizeOf(tab.root)).toEqual({ width: "400px", height: "650px" });
  });

  it("starts the music with home and the laugh with not_connected; window controls do nothing", async () => {
    const sounds = fakeSounds();
    const host = createBrowserHost({ window: fakeTab().window, storage: null, sounds });
    for (const command of ["show_window", "hide_window", "minimize_window", "close_window"])
      expect(await host.invoke(command)).toBeNull();
    expect(sounds.startMusic).not.toHaveBeenCalled();
    expect(sounds.playLaugh).not.toHaveBeenCalled();
    await host.invoke("home");
    await host.invoke("not_connected");
    expect(sounds.startMusic).toHaveBeenCalledOnce();
    expect(sounds.playLaugh).toHaveBeenCalledOnce();
  });

  it("rejects an unknown command with the desktop host's error string", async () => {
    const host = createBrowserHost({
      window: fakeTab().window,
      storage: null,
      sounds: fakeSounds(),
    });
    await expect(host.invoke("Home")).rejects.toBe("command Home not found");
  });
});

describe("the signed-in user", () => {
  it("keeps what set_user stores, without its password and other keys", async () => {
    const tab = fakeTab();
    const host = createBrowserHost({ window: tab.window, storage: null, sounds: fakeSounds() });
    await host.invoke("set_user", { user: { ...alice, extra: 1 } });
    expect(await host.invoke("get_user")).toEqual({ ...alice, password: "" });
    expect(tab.requests).toEqual([]);
  });

  it.each([
    ["not an object", "alice"],
    ["a fractional score", { ...alice, topScore: 12.5 }],
    ["a negative score", { ...alice, topScore: -1 }],
    ["a score as text", { ...alice, topScore: "300" }],
    ["a score beyond 32 bits", { ...alice, topScore: 4294967296 }],
    ["a null e-mail", { ...alice, email: null }],
    ["no createdAt", { username: "a", email: "e", password: "", topScore: 0 }],
  ])("refuses %s and keeps the earlier record", async (_, user) => {
    const host = createBrowserHost({
      window: fakeTab().window,
      storage: null,
      sounds: fakeSounds(),
    });
    await host.invoke("set_user", { user: alice });
    await expect(host.invoke("set_user", { user })).rejects.toMatch(
      /^invalid args `user` for command `set_user`: /,
    );
    expect(await host.invoke("get_user")).toEqual({ ...alice, password: "" });
  });

  it.each<[string, Answer, object]>([
    [
      "the session's user",
      { status: 200, text: JSON.stringify({ ...alice, password: "" }) },
      { ...alice, password: "" },
    ],
    [
      "nobody without a session",
      { status: 401, text: '{"error":"not logged in"}' },
      { username: "" },
    ],
    ["nobody when the backend is out of reach", new TypeError("Failed to fetch"), { username: "" }],
  ])("a new document asks the backend once and finds %s", async (_, answer, expected) => {
    const tab = fakeTab([answer]);
    const host = createBrowserHost({ window: tab.window, storage: null, sounds: fakeSounds() });
    expect(await host.invoke("get_user")).toMatchObject(expected);
    expect(await host.invoke("get_user")).toMatchObject(expected);
    expect(tab.requests.map((request) => request.url)).toEqual([`${origin}/user/session`]);
  });
});

describe("fetch", () => {
  it("sends JSON to the page's own origin with the cookie and outlives the page for writes", async () => {
    const tab = fakeTab([{ status: 201, text: "" }]);
    const host = createBrowserHost({ window: tab.window, storage: null, sounds: fakeSounds() });
    expect(host.backend).toBe(origin);
    const answer = await host.fetch(`${origin}/users/alice/score/5`, {
      method: "POST",
      body: { run: "r" },
    });
    expect(answer).toEqual({ ok: true, status: 201, data: {} });
    const [{ init }] = tab.requests;
    expect(init.method).toBe("POST");
    expect(init.body).toBe('{"run":"r"}');
    expect(new Headers(init.headers).get("Content-Type")).toBe("application/json");
    expect(init.credentials).toBe("same-origin");
    expect(init.keepalive).toBe(true);
  });

  it.each<[string, Answer, unknown]>([
    ["JSON", { status: 200, text: "[1]" }, { ok: true, status: 200, data: [1] }],
    [
      "an error body",
      { status: 409, text: '{"error":"taken"}' },
      { ok: false, status: 409, data: { error: "taken" } },
    ],
    ["an empty failure", { status: 404, text: "" }, { ok: false, status: 404, data: null }],
    [
      "a wait the backend asks for",
      { status: 429, text: '{"error":"slow down"}', retryAfter: "30" },
      { ok: false, status: 429, data: { error: "slow down" }, retryAfter: 30 },
    ],
    [
      "a failure that is not JSON",
      { status: 502, text: "Bad Gateway" },
      { ok: false, status: 502, data: "Bad Gateway" },
    ],
  ])("answers %s like the desktop host", async (_, answer, expected) => {
    const host = createBrowserHost({
      window: fakeTab([answer]).window,
      storage: null,
      sounds: fakeSounds(),
    });
    expect(await host.fetch(`${origin}/users`)).toEqual(expected);
  });

  it.each<[string, string, Answer]>([
    ["a success that is not JSON", `${origin}/users`, { status: 200, text: "<html>" }],
    ["a network failure", `${origin}/users`, new TypeError("Failed to fetch")],
  ])("rejects %s", async (_, url, answer) => {
    const host = createBrowserHost({
      window: fakeTab([answer]).window,
      storage: null,
      sounds: fakeSounds(),
    });
    await expect(host.fetch(url)).rejects.toBeInstanceOf(Error);
  });
});

// The desktop host's own cases: its scope test reads the same file. The browser host's backend is
// the page's origin, so each case runs in a tab of the table's base.
const scope = fetchScopeTable();

describe("the browser host's fetch scope, as the desktop host's", () => {
  it.each(scope.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    async (_name, { url, allowed }) => {
      const tab = fakeTab([], scope.base);
      const host = createBrowserHost({ window: tab.window, storage: null, sounds: fakeSounds() });
      const answer = host.fetch(url);
      if (allowed) {
        await expect(answer).resolves.toMatchObject({ ok: true, status: 200 });
        expect(tab.requests.map((request) => request.url)).toEqual([url]);
      } else {
        await expect(answer).rejects.toThrow(
          `fetch refused: ${url} is outside the backend ${scope.base}`,
        );
        expect(tab.requests).toEqual([]);
      }
    },
  );
});

/** An AudioContext that records what is played through it: file, gain and looping. */
function fakeAudio(state: AudioContextState) {
  const played: { url: string; gain: number; loop: boolean }[] = [];
  const context = {
    state,
    destination: {},
    resume: vi.fn(async () => {
      context.state = "running";
    }),
    decodeAudioData: vi.fn(async (bytes: ArrayBuffer) => ({
      url: new TextDecoder().decode(bytes),
    })),
    createGain: () => ({ gain: { value: 1 }, connect: () => undefined }),
    createBufferSource: () => {
      let gain = { gain: { value: 1 } };
      const source = {
        buffer: null as { url: string } | null,
        loop: false,
        connect: (node: typeof gain) => (gain = node),
        start: () =>
          played.push({ url: source.buffer!.url, gain: gain.gain.value, loop: source.loop }),
      };
      return source;
    },
  };
  const target = new EventTarget() as EventTarget & { fetch: typeof fetch };
  // The "decoded" sound is the name of the file it came from.
  target.fetch = (async (url: string) => new Response(url)) as unknown as typeof fetch;
  const sounds = new HostSounds(
    target as unknown as Window,
    () => context as unknown as AudioContext,
  );
  const settle = () => new Promise((done) => setTimeout(done, 0));
  return { sounds, context, played, target, settle };
}

describe("the host's sounds through Web Audio", () => {
  it("loops the music at gain 0.2 once, after the first gesture when audio is suspended", async () => {
    const audio = fakeAudio("suspended");
    audio.sounds.startMusic();
    audio.sounds.startMusic();
    await audio.settle();
    expect(audio.played).toEqual([]);
    audio.target.dispatchEvent(new Event("keydown"));
    audio.target.dispatchEvent(new Event("pointerdown"));
    await audio.settle();
    await audio.settle();
    expect(audio.played).toEqual([{ url: soundFiles.music, gain: 0.2, loop: true }]);
  });

  it("laughs once at gain 0.3 when audio runs, and drops the laugh while it is suspended", async () => {
    const running = fakeAudio("running");
    running.sounds.playLaugh();
    await running.settle();
    await running.settle();
    expect(running.played).toEqual([{ url: soundFiles.laugh, gain: 0.3, loop: false }]);

    const suspended = fakeAudio("suspended");
    suspended.sounds.playLaugh();
    suspended.target.dispatchEvent(new Event("pointerdown"));
    await suspended.settle();
    expect(suspended.played).toEqual([]);
  });
});

// The desktop host's own cases: its dispatcher test reads the same file. The browser host keeps
// no password, so the record it answers has an empty one.
const records = userRecordTable();

describe("the browser host's user record, decoded as the desktop host decodes it", () => {
  it.each(records.cases.map((entry) => [entry.name, entry] as const))(
    "%s",
    async (_name, { args, user, error }) => {
      const host = createBrowserHost({
        window: fakeTab([{ status: 401, text: "" }]).window,
        storage: null,
        sounds: fakeSounds(),
      });
      const stored = host.invoke("set_user", args as Record<string, unknown>);
      if (error !== undefined) {
        await expect(stored).rejects.toBe(
          `invalid args \`user\` for command \`set_user\`: ${error}`,
        );
        expect(await host.invoke("get_user")).toEqual(emptyUser);
      } else {
        await expect(stored).resolves.toBeNull();
        expect(await host.invoke("get_user")).toEqual({ ...user, password: "" });
      }
    },
  );
});
