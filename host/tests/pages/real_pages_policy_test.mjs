// The built pages under the host's content security policy, in Chromium: every screen, the play
// page with its game module and its first unlock toast load everything they need with no violation; an
// inline script and a request to another origin are refused.
//   node real_pages_policy_test.mjs <web/out> <content_security_policy.hpp> <web/node_modules> <screenshot folder>
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { contentTypeByName } from "../../../common/page_rules/content_type_by_name.mjs";

const [outDir, policyHeader, nodeModules, shots] = process.argv.slice(2).map((p) => resolve(p));
const { chromium } = createRequire(join(nodeModules, "noop.js"))("playwright-core");
mkdirSync(shots, { recursive: true });

// The policy exactly as the host sends it: the string pieces of its one definition.
const definition = readFileSync(policyHeader, "utf8").split("kContentSecurityPolicy =")[1];
const policy = [...definition.split(";\n")[0].matchAll(/"((?:[^"\\]|\\.)*)"/g)]
  .map((piece) => piece[1])
  .join("");
assert.match(policy, /frame-ancestors 'none'/);

const isFile = (path) => {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
};
// The host's fallbacks: the path, the path as a document, as a folder's document, the start page.
function fileFor(url) {
  let path = decodeURIComponent(url.split(/[?#]/, 1)[0]).replace(/\/$/, "");
  path = path === "" ? "index.html" : path.slice(1);
  for (const candidate of [path, `${path}.html`, `${path}/index.html`, "index.html"]) {
    const file = join(outDir, candidate);
    if (file.startsWith(outDir) && isFile(file)) return file;
  }
}

const user = {
  username: "ada",
  email: "ada@example.com",
  password: "pw",
  topScore: 12,
  createdAt: "",
};
// Every backend call answered as a healthy backend would, without one.
const backendAnswer = (url, method) => {
  if (method === "POST" && /\/runs$/.test(url))
    return { status: 201, text: '{"run":"policy-run","seed":"42"}' };
  if (method === "POST" && /\/achievements\/\d+$/.test(url))
    return { status: 201, text: '{"id":1}' };
  if (/\/users$/.test(url))
    return { status: 200, text: JSON.stringify([{ username: "ada", topScore: 12 }]) };
  if (/\/achievements$/.test(url)) return { status: 200, text: '[{"id":1},{"id":3}]' };
  return { status: 200, text: "{}" };
};

let server, site, browser;
before(async () => {
  server = createServer((request, response) => {
    const file = fileFor(request.url ?? "/");
    response.writeHead(200, {
      "Content-Type": contentTypeByName(file),
      "Content-Security-Policy": policy,
    });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  site = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--autoplay-policy=no-user-gesture-required",
    ],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(path, viewport) {
  const context = await browser.newContext({ viewport });
  await context.exposeFunction("__backend", (url, options) =>
    backendAnswer(url, options.method ?? "GET"),
  );
  // Stands in for the host's bridge; init scripts are not subject to the page's policy.
  await context.addInitScript(`
    window.__violations = [];
    document.addEventListener("securitypolicyviolation", (event) =>
      window.__violations.push(event.effectiveDirective + " " + event.blockedURI));
    window.hostShim = { backend: "http://127.0.0.1:9", user: ${JSON.stringify(user)},
      send: (url, options) => window.__backend(url, options) };
  `);
  await context.addInitScript({ path: join(outDir, "../tests/shim/host-shim.js") });
  const page = await context.newPage();
  const failed = [];
  page.on("requestfailed", (request) => failed.push(request.url()));
  page.on("console", (message) => {
    if (/Content Security Policy/.test(message.text())) failed.push(message.text());
  });
  await page.goto(site + path, { waitUntil: "networkidle" });
  return { context, page, failed };
}

const violationsOf = (page) => page.evaluate(() => window.__violations);
const loadedFonts = (page) =>
  page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts]
      .filter((font) => font.status === "loaded")
      .map((font) => font.family);
  });
const brokenImages = (page) =>
  page.evaluate(() =>
    [...document.images]
      .filter((image) => !image.complete || image.naturalWidth === 0)
      .map((image) => image.src),
  );

const screens = [
  { path: "/login", viewport: { width: 400, height: 650 }, text: /login/i },
  { path: "/signin", viewport: { width: 400, height: 800 }, text: /sign/i },
  { path: "/home", viewport: { width: 700, height: 850 }, text: /ada/ },
  { path: "/home/leaderboard", viewport: { width: 700, height: 850 }, text: /ada/ },
  { path: "/home/achievements", viewport: { width: 700, height: 850 }, text: /achievement/i },
];

for (const screen of screens) {
  test(`${screen.path} loads its scripts, styles, fonts and images under the policy`, async () => {
    const { context, page, failed } = await openPage(screen.path, screen.viewport);
    await page.getByText(screen.text).first().waitFor();
    await page.screenshot({ path: join(shots, `${screen.path.slice(1).replace(/\//g, "-")}.png`) });
    assert.deepEqual(await violationsOf(page), []);
    assert.deepEqual(failed, []);
    assert.deepEqual(await brokenImages(page), []);
    assert.ok((await loadedFonts(page)).length > 0, "no web font loaded");
    await context.close();
  });
}

test("the play page runs the game module and shows an unlock toast under the policy", async () => {
  const { context, page, failed } = await openPage("/play/index.html", { width: 809, height: 832 });
  await page.waitForFunction(() => {
    const canvas = document.getElementById("game-canvas");
    const { data } = canvas.getContext("2d").getImageData(397, 397, 1, 1);
    return data[0] + data[1] + data[2] > 0;
  });
  // The game posts achievement 1 at its start with the stand-in's ticket; it is recorded, so toasted.
  await page.locator(".toast-div img").first().waitFor();
  await page.waitForTimeout(500); // the toast's entry transition, for the screenshot
  await page.screenshot({ path: join(shots, "play.png") });
  assert.deepEqual(await violationsOf(page), []);
  assert.deepEqual(failed, []);
  assert.deepEqual(await brokenImages(page), []);
  await context.close();
});

test("an inline script and a request to another origin are refused", async () => {
  const { context, page } = await openPage("/login", { width: 400, height: 650 });
  const outcome = await page.evaluate(async () => {
    const inline = document.createElement("script");
    inline.textContent = "window.inlineRan = true;";
    document.body.append(inline);
    const elsewhere = await fetch("http://127.0.0.1:9/users", { mode: "no-cors" }).then(
      () => "sent",
      () => "refused",
    );
    await new Promise((settled) => setTimeout(settled, 100));
    return { inlineRan: window.inlineRan === true, elsewhere };
  });
  assert.deepEqual(outcome, { inlineRan: false, elsewhere: "refused" });
  const directives = (await violationsOf(page)).map((entry) => entry.split(" ")[0]);
  assert.ok(directives.includes("script-src-elem"), directives.join());
  assert.ok(directives.includes("connect-src"), directives.join());
  await context.close();
});
