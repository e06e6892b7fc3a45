#!/usr/bin/env node
// Turns the achievement table (common/achievements/achievements.json, which the game and the
// server build their ids from too) into the ids the pages' catalogue is keyed by
// (web/src/achievementIds.ts, beside web/src/achievementCatalogue.ts). Fails on a table whose
// entries are not numbered 1, 2, 3… in order, as the server's counts and databases need them.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { writeGeneratedSource } from "./generated-source.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "../..");
const table = "common/achievements/achievements.json";
const target = "web/src/achievementIds.ts";

const entries = JSON.parse(readFileSync(join(root, table), "utf8")).achievements;
if (!Array.isArray(entries) || entries.length === 0) {
  throw new Error(`${table}: no list "achievements" with an entry`);
}
const ids = entries.map((entry, index) => {
  if (entry?.id !== index + 1) {
    throw new Error(`${table}: entry ${index + 1} must have "id": ${index + 1}`);
  }
  return entry.id;
});
const generated = `// Generated from ${table} by web/scripts/make-achievement-ids.mjs; do not edit.
/** Every achievement the game can award, in increasing order: 1 to the count. */
export const achievementIds = [${ids.join(", ")}] as const;

export type AchievementId = (typeof achievementIds)[number];
`;
writeGeneratedSource(join(root, target), generated);
