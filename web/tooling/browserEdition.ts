import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import type { Plugin } from "vite";

/** Where the browser host's own files are served from, beside the pages. */
export const browserHostFolder = "/browser-host";
// Deferred, so the document renders without waiting for it; deferred and module scripts run in
// document order, so it still runs before the page's own module script. Its styles travel inside
// it (no stylesheet to wait for) and are in place before the page draws anything.
const hostTags = `<script defer src="${browserHostFolder}/host.js"></script>`;

interface Options {
  /** The pages as the desktop page table takes them (web/out). */
  pagesDir: string;
  /** The desktop host's two sounds (bg.mp3, laugh.mp3), which the browser host plays. */
  soundsDir: string;
  /** What crawlers are told; without it the backend would answer /robots.txt with the start page. */
  robotsFile: string;
  /** The browser edition: every file Brotli-compressed as "<path>.br", read by the backend's --web. */
  editionDir: string;
}

/** Puts the browser host first in a document's head, so `window.host` exists before page scripts run. */
export function withBrowserHost(html: string): string {
  const head = /<head(\s[^>]*)?>/i.exec(html);
  if (!head) throw new Error("a document without <head> cannot load the browser host");
  const at = head.index + head[0].length;
  return html.slice(0, at) + hostTags + html.slice(at);
}

function filesUnder(root: string): string[] {
  return readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(root, join(entry.parentPath, entry.name)).split("\\").join("/"));
}

function compress(bytes: Buffer): Buffer {
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
}

/**
 * Builds the browser edition from the same page build the desktop page table carries: each page
 * (documents with the browser host's tags added) plus the browser host's script, stylesheet and
 * sounds, all compressed once here so the backend never compresses per request.
 */
export function browserEditionPlugin({
  pagesDir,
  soundsDir,
  robotsFile,
  editionDir,
}: Options): Plugin {
  return {
    name: "hexbuster-browser-edition",
    apply: "build",
    enforce: "post",
    // After Vite's own hooks, so the bundle holds the stylesheet as well as the script.
    generateBundle: {
      order: "post",
      handler(_, bundle) {
        if (!existsSync(join(pagesDir, "index.html")))
          throw new Error(`no built pages in ${pagesDir}: run the page build first`);
        const files = new Map<string, Buffer>();
        for (const path of filesUnder(pagesDir)) {
          const bytes = readFileSync(join(pagesDir, path));
          files.set(
            path,
            path.endsWith(".html") ? Buffer.from(withBrowserHost(bytes.toString("utf8"))) : bytes,
          );
        }
        for (const output of Object.values(bundle)) {
          const bytes = output.type === "chunk" ? output.code : output.source;
          files.set(`${browserHostFolder.slice(1)}/${output.fileName}`, Buffer.from(bytes));
        }
        files.set("robots.txt", readFileSync(robotsFile));
        for (const sound of ["bg.mp3", "laugh.mp3"])
          files.set(`${browserHostFolder.slice(1)}/${sound}`, readFileSync(join(soundsDir, sound)));

        rmSync(editionDir, { recursive: true, force: true });
        for (const [path, bytes] of files) {
          const target = join(editionDir, `${path}.br`);
          mkdirSync(dirname(target), { recursive: true });
          writeFileSync(target, compress(bytes));
        }
        for (const name of Object.keys(bundle)) delete bundle[name];
      },
    },
  };
}
