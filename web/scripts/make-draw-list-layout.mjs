#!/usr/bin/env node
// Turns the module's draw-list layout (game/engine/include/engine/draw_list_layout.hpp) into the
// TypeScript constants the loader's decoder reads (game/loader/drawListLayout.ts), so the layout is
// written down once. Fails on any line of the header's namespace it does not understand.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { writeGeneratedSource } from "./generated-source.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "../..");
const header = "game/engine/include/engine/draw_list_layout.hpp";
const target = "game/loader/drawListLayout.ts";

const source = readFileSync(join(root, header), "utf8");
const body = /namespace engine::draw_list_layout \{([\s\S]*?)\n\}/.exec(source);
if (!body) throw new Error(`${header}: no namespace engine::draw_list_layout`);
const constants = [];
for (const line of body[1].split("\n")) {
  const code = line.replace(/\/\/.*$/, "").trim();
  if (code === "") continue;
  const match = /^inline constexpr uint32_t ([a-z_]+) = (\d+);$/.exec(code);
  if (!match) throw new Error(`${header}: cannot read "${code}"`);
  constants.push(`  ${match[1]}: ${match[2]},`);
}
const generated = `// Generated from ${header} by web/scripts/make-draw-list-layout.mjs; do not edit.
export const drawListLayout = {
${constants.join("\n")}
} as const;
`;
writeGeneratedSource(join(root, target), generated);
