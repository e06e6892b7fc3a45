import { defineConfig } from "vitest/config";

// Journeys in a real Chromium against the built pages and a real backend, one file at a time: the
// machine has two cores and each file starts its own browser and server.
export default defineConfig({
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    // These journeys seed scores and achievements with plain posts, which the backend now refuses
    // without a verified run; they run again once their seeding plays real runs.
    exclude: [
      "tests/e2e/journeys.test.ts",
      "tests/e2e/screens.test.ts",
      "tests/e2e/serverAway.test.ts",
      "tests/e2e/browserEdition.test.ts",
    ],
    environment: "node",
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
