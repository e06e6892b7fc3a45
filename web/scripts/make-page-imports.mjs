#!/usr/bin/env node
// Turns the table of the functions the page supplies to the game module
// (game/engine/src/platform/web/page_imports.json, which the module's declarations are generated
// from too) into the type the loader's imports must match (game/loader/pageImports.ts): the
// type check then fails on an import the loader misses and on one the table does not list. Fails
// on any entry it does not understand.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { writeGeneratedSource } from "./generated-source.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "../..");
const table = "game/engine/src/platform/web/page_imports.json";
const target = "game/loader/pageImports.ts";

// Every parameter reaches JavaScript as a number (pointers are offsets into the module's memory).
const parameterPattern = /^(?:uint32_t|float|const char\*|const uint8_t\*) ([a-z][a-z_]*)$/;

const entries = JSON.parse(readFileSync(join(root, table), "utf8")).imports;
if (!Array.isArray(entries) || entries.length === 0) {
  throw new Error(`${table}: no list "imports" with an entry`);
}
const members = entries.map((entry, index) => {
  if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(entry?.import ?? "")) {
    throw new Error(`${table}: entry ${index} needs an "import" name`);
  }
  if (!Array.isArray(entry.parameters)) {
    throw new Error(`${table}: ${entry.import} needs a list of "parameters"`);
  }
  const parameters = entry.parameters.map((parameter) => {
    const match = parameterPattern.exec(parameter);
    if (!match) {
      throw new Error(`${table}: ${entry.import}: cannot read the parameter "${parameter}"`);
    }
    return `${match[1]}: number`;
  });
  return `  ${entry.import}(${parameters.join(", ")}): void;`;
});
const generated = `// Generated from ${table} by web/scripts/make-page-imports.mjs; do not edit.
/** The functions the page supplies to the game module (its "env" imports). */
export interface PageImports {
${members.join("\n")}
}
`;
writeGeneratedSource(join(root, target), generated);
