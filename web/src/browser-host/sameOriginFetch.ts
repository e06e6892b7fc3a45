import type { HostFetchOptions, HostResponse } from "../host/bridge";

/** The largest body a request may carry and still outlive its page (the browsers' keep-alive quota). */
const keepAliveBodyLimit = 60_000;

/**
 * `host.fetch` in a browser: the browser's own `fetch` to the backend, which is this page's origin,
 * with the tab's session cookie. Answers like the desktop host: `data` is the parsed JSON body
 * (`{}` for an empty success, the text for a failure that is not JSON); a success that is not
 * JSON, a network failure and a URL outside the backend reject, the last without a request.
 */
export function sameOriginFetch(target: Window, backend: string) {
  return async <T = unknown>(
    url: string,
    options: HostFetchOptions = {},
  ): Promise<HostResponse<T>> => {
    const address = String(url);
    if (address !== backend && !address.startsWith(`${backend}/`))
      throw new Error(`fetch refused: ${address} is outside the backend ${backend}`);
    const headers = new Headers(options.headers ?? {});
    const body = options.body === undefined ? undefined : JSON.stringify(options.body);
    if (body !== undefined && !headers.has("Content-Type"))
      headers.set("Content-Type", "application/json");
    const method = options.method ?? "GET";
    const response = await target.fetch(address, {
      method,
      headers,
      body,
      credentials: "same-origin",
      // The play page posts the final score and moves on at once; the desktop host completes
      // such requests after the page is gone, and keep-alive lets the browser do the same.
      keepalive: method !== "GET" && (body?.length ?? 0) <= keepAliveBodyLimit,
    });
    const text = await response.text();
    const ok = response.ok;
    if (text === "") return { ok, status: response.status, data: (ok ? {} : null) as T };
    try {
      return { ok, status: response.status, data: JSON.parse(text) as T };
    } catch {
      if (ok) throw new Error(`the answer of status ${response.status} is not JSON`);
      return { ok, status: response.status, data: text as T };
    }
  };
}
