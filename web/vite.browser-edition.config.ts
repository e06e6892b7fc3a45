import { resolve } from "node:path";
import { defineConfig } from "vite";
import { browserEditionPlugin } from "./tooling/browserEdition";

const webRoot = __dirname;

// The browser edition (hexbuster-server --web): the browser host bundled on its own and laid, with
// the pages of the main build (run that first), into out-browser. Nothing of it reaches web/out.
export default defineConfig({
  root: webRoot,
  publicDir: false,
  plugins: [
    browserEditionPlugin({
      pagesDir: resolve(webRoot, "out"),
      soundsDir: resolve(webRoot, "../host/assets"),
      robotsFile: resolve(webRoot, "src/browser-host/robots.txt"),
      editionDir: resolve(webRoot, "out-browser"),
    }),
  ],
  build: {
    outDir: resolve(webRoot, "out-browser"),
    emptyOutDir: false,
    reportCompressedSize: false,
    lib: {
      entry: resolve(webRoot, "src/browser-host/main.ts"),
      formats: ["iife"],
      name: "hexbusterBrowserHost",
      fileName: () => "host.js",
    },
  },
});
