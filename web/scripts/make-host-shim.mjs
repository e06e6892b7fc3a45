#!/usr/bin/env node
// Bundles the test shim (tests/shim/main.ts and the host-contract code it shares with the browser
// edition's host) into the one classic script the dev server and the browser tests load before a
// page's own scripts: tests/shim/host-shim.js, never part of the pages' build. Writes only when the
// bundle changed, so a running dev server is not told of a change that is none.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { writeGeneratedSource } from "./generated-source.mjs";

const webRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
const target = join(webRoot, "tests/shim/host-shim.js");

const [output] = await build({
  configFile: false,
  root: webRoot,
  publicDir: false,
  logLevel: "warn",
  build: {
    write: false,
    minify: false,
    reportCompressedSize: false,
    lib: {
      entry: join(webRoot, "tests/shim/main.ts"),
      formats: ["iife"],
      name: "hexbusterHostShim",
    },
  },
});
const chunks = output.output.filter((file) => file.type === "chunk");
if (chunks.length !== 1) throw new Error(`the shim bundled into ${chunks.length} scripts, not one`);
const bundle = `// Generated from tests/shim/main.ts by web/scripts/make-host-shim.mjs; do not edit.\n${chunks[0].code}`;
writeGeneratedSource(target, bundle);
