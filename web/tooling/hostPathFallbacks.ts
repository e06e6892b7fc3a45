/**
 * The files the desktop host tries for a request path, in order: the path itself, the path as a
 * document, the path as a folder's document, and the start document.
 */
export function hostPathFallbacks(urlPath: string): string[] {
  let path = urlPath.split(/[?#]/, 1)[0];
  if (path.endsWith("/")) path = path.slice(0, -1);
  try {
    path = decodeURIComponent(path);
  } catch {
    // An undecodable path names no file; it falls through to the start document.
  }
  path = path === "" ? "index.html" : path.slice(1);
  return [`/${path}`, `/${path}.html`, `/${path}/index.html`, "/index.html"];
}
