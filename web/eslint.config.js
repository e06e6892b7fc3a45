// Lint rules of the web workspace: ESLint's and typescript-eslint's recommended sets, the rules of
// React hooks, and the boundaries between the folders of src/. Formatting is Prettier's business,
// not the linter's.
import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import { readdirSync } from "node:fs";
import globals from "globals";
import tseslint from "typescript-eslint";

const webRoot = import.meta.dirname;
const features = readdirSync(`${webRoot}/src/features`, { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// What a folder may not import. A feature is one screen's code and stands on the shared folders
// alone, so one can change or go without touching another; shared UI in components/ serves every
// feature and so knows none; the browser edition's host never reaches the desktop pages' bundles.
const boundaries = [
  ...features.map((feature) => ({
    target: `./src/features/${feature}`,
    from: "./src/features",
    except: [`./${feature}`],
    message: "A feature imports no other feature: move what both use to a shared folder.",
  })),
  {
    target: "./src/components",
    from: "./src/features",
    message: "Shared components import no feature.",
  },
  {
    target: ["./src/!(browser-host)/**", "./src/*.{ts,tsx}", "./play/**"],
    from: "./src/browser-host",
    message: "The browser edition's host ships on its own, never in the pages.",
  },
];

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
    files: ["src/**", "play/**"],
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js"] })],
    },
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: webRoot, zones: boundaries }],
    },
  },
  {
    // Build tooling, tests and benchmarks run under Node.
    files: ["*.{js,ts}", "scripts/**", "tooling/**", "tests/**", "bench/**"],
    languageOptions: { globals: { ...globals.node } },
  },
]);
