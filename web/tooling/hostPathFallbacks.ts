/**
 * The files the desktop host tries for a request path, in order: the path itself, the path as a
 * document, the path as a folder's document, and the start document. The cases both this and the
 * host are tested with are in common/contracts/page_paths.json.
 */
export function hostPathFallbacks(urlPath: string): string[] {
  let path = urlPath.split(/[?#]/, 1)[0];
  if (path.endsWith("/")) path = path.slice(0, -1);
  path = percentDecode(path);
  path = path === "" ? "index.html" : path.slice(1);
  return [`/${path}`, `/${path}.html`, `/${path}/index.html`, "/index.html"];
}

/**
 * As the host decodes: a "%" not followed by two hex digits stays as it is, and bytes that are not
 * UTF-8 become U+FFFD, one per maximal invalid part (the decoder's replacement rule).
 */
function percentDecode(text: string): string {
  const bytes: number[] = [];
  const encoder = new TextEncoder();
  for (let at = 0; at < text.length;) {
    const escape = /^%[0-9A-Fa-f]{2}/.exec(text.slice(at, at + 3));
    if (escape) {
      bytes.push(parseInt(text.slice(at + 1, at + 3), 16));
      at += 3;
    } else {
      const character = String.fromCodePoint(text.codePointAt(at) ?? 0);
      bytes.push(...encoder.encode(character));
      at += character.length;
    }
  }
  return new TextDecoder().decode(new Uint8Array(bytes));
}
