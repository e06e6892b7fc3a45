import { defineConfig } from "vitest/config";

// Journeys in a real Chromium against the built pages and a real backend. Each file starts its own
// browser and server on free ports, so files run side by side as far as scripts/test allows
// (HEXBUSTER_TEST_JOBS, from scripts/jobs); one at a time otherwise.
const jobs = Number(process.env.HEXBUSTER_TEST_JOBS) || 1;

export default defineConfig({
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    environment: "node",
    fileParallelism: jobs > 1,
    maxWorkers: jobs,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
