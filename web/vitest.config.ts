import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [react()],
  // The game's loader keeps its tests beside it, outside this folder.
  server: { fs: { allow: [".", "../game/loader"] } },
  test: {
    include: ["src/**/*.test.{ts,tsx}", "play/**/*.test.ts", "../game/loader/**/*.test.ts"],
    environment: "jsdom",
    setupFiles: ["tests/unit/setup.ts"],
  },
});
