import type { HostFetchOptions, HostResponse } from "../host/bridge";
import { backendAnswer } from "../host-contract/backendAnswer";
import { checkFetchScope } from "../host-contract/fetchScope";

/** The largest body a request may carry and still outlive its page (the browsers' keep-alive quota). */
const keepAliveBodyLimit = 60_000;

/**
 * `host.fetch` in a browser: the browser's own `fetch` to the backend, which is this page's origin,
 * with the tab's session cookie. Answers like the desktop host (../host-contract): a success that
 * is not JSON, a network failure and a URL outside the backend reject, the last without a request.
 */
export function sameOriginFetch(target: Window, backend: string) {
  return async <T = unknown>(
    url: string,
    options: HostFetchOptions = {},
  ): Promise<HostResponse<T>> => {
    const address = String(url);
    checkFetchScope(backend, address);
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
    return backendAnswer<T>(
      response.status,
      await response.text(),
      response.headers.get("Retry-After"),
    );
  };
}
