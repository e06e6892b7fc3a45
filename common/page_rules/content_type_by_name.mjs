// The type a test server sends a page file with, from its name alone: the desktop host's table
// (content_types.json), where the binary formats the host recognises by their leading bytes are
// typed by the extensions their files carry. A name without a dot is taken whole, as the host
// takes it; anything unknown is a document.
import { readFileSync } from "node:fs";

const table = JSON.parse(readFileSync(new URL("./content_types.json", import.meta.url), "utf8"));
const byExtension = new Map([
  ...table.signatures.flatMap(({ type, extensions }) => extensions.map((name) => [name, type])),
  ...Object.entries(table.extensions),
]);

/** @param {string} name a file name or path */
export function contentTypeByName(name) {
  const extension = name.slice(name.lastIndexOf(".") + 1);
  return byExtension.get(extension) ?? table.otherwise;
}
