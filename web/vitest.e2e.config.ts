import { defineConfig } from "vitest/config";

// Journeys in a real Chromium against the built pages and a real backend, one file at a time: the
// machine has two cores and each file starts its own browser and server.
export default defineConfig({
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
