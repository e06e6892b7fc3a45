// The bridge installer runs in every document the web view's allow-list lets through; it must
// give window.host only to documents of the app's own origin, port included.
//   node host_bridge_origin_test.mjs <path of host_bridge.js>
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const installer = readFileSync(process.argv[2], "utf8");

function install(pageUrl, appOrigin) {
  const window = {
    webkit: { messageHandlers: { host: { postMessage: async () => null } } },
  };
  const url = new URL(pageUrl);
  const context = vm.createContext({
    window,
    location: { protocol: url.protocol, host: url.host },
    document: { addEventListener() {} },
    Headers,
    Element: class {},
  });
  // Composed as the host composes it (bridge_script.cpp.in).
  vm.runInContext(
    `(() => {\n${installer}\ninstallHost("http://127.0.0.1:8787", ${JSON.stringify(appOrigin)});\n})();`,
    context,
  );
  return "host" in window;
}

const cases = [
  { page: "hexbuster://app/index.html", origin: "hexbuster://app", installed: true },
  { page: "hexbuster://app/play/index.html", origin: "hexbuster://app", installed: true },
  { page: "http://localhost:3000/login", origin: "http://localhost:3000", installed: true },
  { page: "http://localhost:5173/", origin: "http://localhost:3000", installed: false },
  { page: "http://localhost/", origin: "http://localhost:3000", installed: false },
  { page: "http://127.0.0.1:3000/", origin: "http://localhost:3000", installed: false },
  { page: "https://localhost:3000/", origin: "http://localhost:3000", installed: false },
];

for (const { page, origin, installed } of cases) {
  test(`${page} for the app at ${origin}: ${installed ? "bridge" : "no bridge"}`, () => {
    assert.equal(install(page, origin), installed);
  });
}
