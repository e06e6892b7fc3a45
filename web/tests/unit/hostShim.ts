import type { User } from "../../src/host/bridge";
import { emptyUser } from "../../src/host-contract/userRecord";
import { installHostShim as installShim } from "../shim/installHostShim";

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
  backend = "http://backend.test",
): InstalledShim {
  window.sessionStorage.clear();
  delete (window as unknown as { host?: unknown }).host;
  const requests: InstalledShim["requests"] = [];
  const shim = {
    backend,
    user: user ? { ...emptyUser, ...user } : undefined,
    send: async (url: string, options: { method: string; body?: string }) => {
      requests.push({ url, method: options.method, body: options.body });
      const { status, body, retryAfter } = answer(url);
      return { status, text: body === undefined ? "" : JSON.stringify(body), retryAfter };
    },
  };
  (window as unknown as { hostShim: unknown }).hostShim = shim;
  installShim(window);
  const installed = (window as unknown as { hostShim: { calls: InstalledShim["calls"] } }).hostShim;
  return { calls: installed.calls, requests };
}
