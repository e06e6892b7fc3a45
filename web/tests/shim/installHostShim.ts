// Stands in for the desktop host's bridge outside the host (dev server, browser tests, unit tests):
// `window.host` with `invoke`, `fetch` and `backend`, behaving like the host does. The browser tests
// and the dev server load it as one script, host-shim.js, bundled from main.ts by
// scripts/make-host-shim.mjs.
//
// Configured by `window.hostShim` set before it is installed:
//   backend  the backend base URL (default http://127.0.0.1:8787)
//   send     async (url, { method, headers, body }) => ({ status, text, retryAfter }) performing the
//            request (`retryAfter` is the answer's Retry-After header text, if any); by default it
//            goes through the dev server's proxy at /__backend.
//   outbox   the `outbox` command's report, { waiting: [{ path }], delivered: [{ path, status, data }] }
//            (default: nothing waiting); reading it empties `delivered`, as the host does.
// It records every command in `window.hostShim.calls` ({ command, args, page }: `page` is the path of
// the document that sent it). The commands' answers and refusals follow the host's, case for case
// (common/contracts/commands.json); the user record, the backend's answers and the fetch scope are decoded
// by the same code as the browser edition's host (src/host-contract). Like the host, it keeps the
// signed-in user, and the record of commands, across document loads of the window (in the tab's
// session storage, which lives as long as the window) and starts with nobody signed in.
import type { HostBridge, HostFetchOptions, User } from "../../src/host/bridge";
import { backendAnswer } from "../../src/host-contract/backendAnswer";
import { checkFetchScope } from "../../src/host-contract/fetchScope";
import { decodeUserArgument, emptyUser } from "../../src/host-contract/userRecord";

interface SentRequest {
  method: string;
  headers: Record<string, string>;
  body?: string;
}
interface SentAnswer {
  status: number;
  text: string;
  retryAfter?: string;
}
interface OutboxReport {
  waiting: Array<{ path: string }>;
  delivered: Array<{ path: string; status: number; data: unknown }>;
}
interface HostShimSettings {
  backend: string;
  user: User;
  send: (url: string, request: SentRequest) => Promise<SentAnswer>;
  outbox: OutboxReport;
  calls: Array<{ command: string; args: Record<string, unknown>; page: string }>;
}
type ShimWindow = Window & { hostShim?: Partial<HostShimSettings>; host?: HostBridge };

const windowCommands = new Set([
  "not_connected",
  "login",
  "signin",
  "home",
  "play",
  "show_window",
  "hide_window",
  "minimize_window",
  "close_window",
]);

export function installHostShim(window: ShimWindow): void {
  // Inside the host (its development build loads the dev server) the real bridge is already there.
  if (window.host) return;
  const stored = (key: string): unknown => {
    try {
      return JSON.parse(window.sessionStorage.getItem(`hexbuster-shim-${key}`) ?? "null");
    } catch {
      return null;
    }
  };
  const store = (key: string, value: unknown) => {
    try {
      window.sessionStorage.setItem(`hexbuster-shim-${key}`, JSON.stringify(value));
    } catch {
      // Without storage (opaque origins) the value lives as long as the document.
    }
  };
  const given = window.hostShim ?? {};
  const shim: HostShimSettings = (window.hostShim = {
    ...given,
    backend: given.backend ?? "http://127.0.0.1:8787",
    user: given.user ?? (stored("user") as User | null) ?? emptyUser,
    calls: (stored("calls") as HostShimSettings["calls"] | null) ?? [],
    send: given.send ?? sendThroughDevProxy,
    outbox: given.outbox ?? { waiting: [], delivered: [] },
  });

  async function sendThroughDevProxy(url: string, request: SentRequest): Promise<SentAnswer> {
    const response = await window.fetch(`/__backend${url.slice(shim.backend.length)}`, request);
    return {
      status: response.status,
      text: await response.text(),
      retryAfter: response.headers.get("Retry-After") ?? undefined,
    };
  }

  async function invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    // What the host receives: the arguments as JSON, `{}` when the page gave none.
    const copy = JSON.parse(JSON.stringify(args ?? {}));
    shim.calls.push({ command, args: copy, page: window.location.pathname });
    store("calls", shim.calls);
    if (windowCommands.has(command)) return null;
    if (command === "get_user") return { ...shim.user };
    if (command === "page_timing") {
      const line = args?.line;
      if (typeof line !== "string" || !/^[\x20-\x7e]{1,200}$/.test(line))
        throw "invalid args `line` for command `page_timing`: one line of at most 200 printable ASCII characters";
      return null;
    }
    if (command === "set_user") {
      shim.user = decodeUserArgument(copy);
      store("user", shim.user);
      return null;
    }
    if (command === "outbox") {
      const report = { waiting: [...shim.outbox.waiting], delivered: [...shim.outbox.delivered] };
      shim.outbox.delivered = [];
      return report;
    }
    throw `command ${command} not found`;
  }

  async function hostFetch(url: string, options: HostFetchOptions = {}) {
    const target = String(url);
    checkFetchScope(shim.backend, target);
    const { status, text, retryAfter } = await shim.send(target, {
      method: options.method ?? "GET",
      headers: options.headers ?? {},
      body: options.body === undefined ? undefined : JSON.stringify(options.body),
    });
    return backendAnswer(status, text, retryAfter);
  }

  window.host = {
    backend: shim.backend,
    invoke: invoke as HostBridge["invoke"],
    fetch: hostFetch as HostBridge["fetch"],
  };
}
