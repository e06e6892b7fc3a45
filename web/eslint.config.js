// Lint rules of the web workspace: ESLint's and typescript-eslint's recommended sets and the
// rules of React hooks. Formatting is Prettier's business, not the linter's.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";

export default defineConfig([
  globalIgnores(["out/", "public/", "test-results/", "tests/shim/host-shim.js"]),
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    // The React code; the end-to-end fixtures' use*() helpers are test hooks, not React hooks.
    files: ["src/**", "tests/unit/**"],
    ...reactHooks.configs.flat.recommended,
  },
  {
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    // Build tooling, tests and benchmarks run under Node.
    files: ["*.{js,ts}", "scripts/**", "tooling/**", "tests/**", "bench/**"],
    languageOptions: { globals: { ...globals.node } },
  },
]);
