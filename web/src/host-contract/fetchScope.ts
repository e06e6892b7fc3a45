/**
 * Whether `host.fetch` may send `url` to the backend at `backend` (scheme, host, optional port, no
 * trailing slash): only a path under it, so a look-alike host (`…:8787.evil.example`), a longer
 * port, user info, a query or fragment right after the base, and the bare base itself all stay
 * out, as in the desktop host (common/contracts/fetch_scope.json holds the cases).
 */
export function isUnderBackend(backend: string, url: string): boolean {
  return url.length > backend.length && url.startsWith(backend) && url[backend.length] === "/";
}

/** Refuses, in the desktop host's words, a URL outside the backend; nothing is sent for it. */
export function checkFetchScope(backend: string, url: string): void {
  if (!isUnderBackend(backend, url))
    throw new Error(`fetch refused: ${url} is outside the backend ${backend}`);
}
