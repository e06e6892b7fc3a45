import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { User } from "../../src/host/bridge";

const shimSource = readFileSync(resolve(__dirname, "../shim/host-shim.js"), "utf8");

export interface FakeAnswer {
  status: number;
  body?: unknown;
  /** The Retry-After header's text. */
  retryAfter?: string;
}

export interface InstalledShim {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  requests: Array<{ url: string; method: string; body?: string }>;
}

/**
 * Puts the test shim in place as `window.host`, answering backend requests from `answer` (by URL)
 * instead of the network.
 */
export function installHostShim(
  answer: (url: string) => FakeAnswer = () => ({ status: 200, body: {} }),
  user?: Partial<User>,
): InstalledShim {
  window.sessionStorage.clear();
  delete (window as unknown as { host?: unknown }).host;
  const requests: InstalledShim["requests"] = [];
  const shim = {
    backend: "http://backend.test",
    user: user
      ? { username: "", email: "", password: "", topScore: 0, createdAt: "", ...user }
      : undefined,
    send: async (url: string, options: { method: string; body?: string }) => {
      requests.push({ url, method: options.method, body: options.body });
      const { status, body, retryAfter } = answer(url);
      return { status, text: body === undefined ? "" : JSON.stringify(body), retryAfter };
    },
  };
  (window as unknown as { hostShim: unknown }).hostShim = shim;
  new Function("window", shimSource)(window);
  const installed = (window as unknown as { hostShim: { calls: InstalledShim["calls"] } }).hostShim;
  return { calls: installed.calls, requests };
}
