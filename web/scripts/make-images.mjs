#!/usr/bin/env node
// Draws the app's images as SVG and renders them to PNG with librsvg, into public/ where the build
// picks them up. Skips the work when the images are newer than this script.
import { execFileSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const publicDir = join(here, "..", "public");

// The title is lettered in the app's own typeface, the Quicksand the pages ship. librsvg finds fonts
// through fontconfig and shapes text with HarfBuzz, which reads TrueType but not WOFF2: the font is
// unpacked into a folder of its own, and fontconfig is given that folder and no other, so a missing
// font fails visibly instead of falling back to whatever the machine has.
const quicksandWoff2 = join(
  dirname(createRequire(import.meta.url).resolve("@fontsource-variable/quicksand/package.json")),
  "files",
  "quicksand-latin-wght-normal.woff2",
);

function withAppFont(work) {
  const folder = mkdtempSync(join(tmpdir(), "hexbuster-fonts-"));
  try {
    copyFileSync(quicksandWoff2, join(folder, "quicksand.woff2"));
    execFileSync("woff2_decompress", [join(folder, "quicksand.woff2")]);
    rmSync(join(folder, "quicksand.woff2"));
    const fontConfig = join(folder, "fonts.conf");
    writeFileSync(
      fontConfig,
      `<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig><dir>${folder}</dir><cachedir>${folder}</cachedir></fontconfig>`,
    );
    work({ ...process.env, FONTCONFIG_FILE: fontConfig });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const hexagon = (cx, cy, r) =>
  Array.from({ length: 6 }, (_, i) => {
    const angle = (Math.PI / 3) * i - Math.PI / 2;
    return `${(cx + r * Math.cos(angle)).toFixed(2)},${(cy + r * Math.sin(angle)).toFixed(2)}`;
  }).join(" ");

const svg = (width, height, body) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${body}</svg>`;

// The turret seen from above: a ring, a barrel to the upper right and a crosshair.
const turret = (ink) => `
  <circle cx="100" cy="100" r="30" fill="none" stroke="${ink}" stroke-width="9"/>
  <circle cx="100" cy="100" r="9" fill="${ink}"/>
  <path d="M100 40 V62 M100 138 V160 M40 100 H62 M138 100 H160" stroke="${ink}" stroke-width="8" stroke-linecap="round"/>
  <path d="M121 79 L146 54" stroke="${ink}" stroke-width="14" stroke-linecap="round"/>`;

// A grinning face with slit eyes and teeth, the icon's scary side.
const scaryFace = (ink, eyes) => `
  <path d="M62 78 L92 90 L62 96 Z M138 78 L108 90 L138 96 Z" fill="${eyes}"/>
  <path d="M56 118 Q100 168 144 118 Q100 140 56 118 Z" fill="${ink}"/>
  <path d="M66 124 L74 140 L82 129 L90 146 L100 132 L110 146 L118 129 L126 140 L134 124" fill="none" stroke="${eyes}" stroke-width="4" stroke-linejoin="round"/>`;

const icon = ({ fill, stroke, inner }) =>
  svg(
    200,
    200,
    `<polygon points="${hexagon(100, 100, 92)}" fill="${fill}" stroke="${stroke}" stroke-width="10" stroke-linejoin="round"/>${inner}`,
  );

const titleText = (defs, paint, extra = "") =>
  svg(
    540,
    90,
    `${defs}
    <text x="270" y="66" text-anchor="middle" font-family="Quicksand" font-weight="bold" font-size="62" letter-spacing="3" fill="${paint}">hex<tspan fill="${paint === "#ffffff" ? "#a1a1aa" : paint}">Buster</tspan></text>${extra}`,
  );

// Each drip hangs from a stroke that reaches the baseline: h, x, B, u, t, r.
const drips = [
  [118, 14],
  [195, 22],
  [240, 10],
  [281, 18],
  [350, 24],
  [410, 12],
]
  .map(
    ([x, length]) =>
      `<path d="M${x - 7} 58 C${x - 5} ${66 + length * 0.6} ${x - 3} ${66 + length} ${x} ${66 + length} C${x + 3} ${66 + length} ${x + 5} ${66 + length * 0.6} ${x + 7} 58 Z" fill="#dc2626"/>`,
  )
  .join("");

const badge = (from, to, inner) =>
  svg(
    112,
    112,
    `<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${from}"/><stop offset="1" stop-color="${to}"/></linearGradient></defs>
    <rect width="112" height="112" fill="#09090b"/>
    <polygon points="${hexagon(56, 56, 50)}" fill="url(#g)" stroke="#fafafa" stroke-opacity="0.35" stroke-width="3" stroke-linejoin="round"/>
    <polygon points="${hexagon(56, 56, 40)}" fill="none" stroke="#000" stroke-opacity="0.25" stroke-width="2"/>${inner}`,
  );

const images = {
  "img_app/icon.png": icon({ fill: "none", stroke: "#ffffff", inner: turret("#ffffff") }),
  "img_app/icon_inv.png": icon({ fill: "#ffffff", stroke: "#ffffff", inner: turret("#000000") }),
  "img_app/icon_scary.png": icon({
    fill: "none",
    stroke: "#dc2626",
    inner: scaryFace("#dc2626", "#dc2626"),
  }),
  "img_app/icon_scary_inv.png": icon({
    fill: "#dc2626",
    stroke: "#dc2626",
    inner: scaryFace("#000000", "#000000"),
  }),
  "img_app/title.png": titleText("", "#ffffff"),
  "img_app/title_scary.png": titleText("", "#dc2626", drips),
  "img_app/offline.png": svg(
    540,
    200,
    `
    <path d="M20 100 H150" stroke="#71717a" stroke-width="10" stroke-linecap="round"/>
    <rect x="150" y="66" width="70" height="68" rx="12" fill="#d4d4d8"/>
    <path d="M220 84 H256 M220 116 H256" stroke="#d4d4d8" stroke-width="10" stroke-linecap="round"/>
    <rect x="320" y="62" width="70" height="76" rx="12" fill="#52525b"/>
    <circle cx="340" cy="88" r="6" fill="#18181b"/><circle cx="340" cy="112" r="6" fill="#18181b"/>
    <path d="M390 100 H430" stroke="#3f3f46" stroke-width="10" stroke-linecap="round"/>
    <path d="M286 40 L276 66 L294 70 L282 98" fill="none" stroke="#fca5a5" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>`,
  ),
  "achievements/1.png": badge(
    "#4ade80",
    "#166534",
    `<path d="M46 36 L78 56 L46 76 Z" fill="#fafafa" stroke="#fafafa" stroke-width="6" stroke-linejoin="round"/>`,
  ),
  "achievements/2.png": badge(
    "#c084fc",
    "#581c87",
    `
    <path d="M36 50 Q42 42 48 50 M64 50 Q70 42 76 50" fill="none" stroke="#fafafa" stroke-width="5" stroke-linecap="round"/>
    <path d="M34 60 Q56 88 78 60 Z" fill="#fafafa"/><path d="M40 63 H72" stroke="#581c87" stroke-width="3"/>`,
  ),
  "achievements/3.png": badge(
    "#fde68a",
    "#a16207",
    `
    <path d="M56 82 C30 64 32 38 48 38 C53 38 56 42 56 46 C56 42 59 38 64 38 C80 38 82 64 56 82 Z" fill="#dc2626" stroke="#fafafa" stroke-width="4" stroke-linejoin="round"/>
    <path d="M56 50 V66 M48 58 H64" stroke="#fafafa" stroke-width="5" stroke-linecap="round"/>`,
  ),
  "achievements/4.png": badge(
    "#f87171",
    "#7f1d1d",
    `
    <path d="M34 42 L50 50 M78 42 L62 50" stroke="#fafafa" stroke-width="5" stroke-linecap="round"/>
    <circle cx="45" cy="56" r="5" fill="#fafafa"/><circle cx="67" cy="56" r="5" fill="#fafafa"/>
    <path d="M40 80 Q56 64 72 80" fill="none" stroke="#fafafa" stroke-width="6" stroke-linecap="round"/>`,
  ),
  "achievements/5.png": badge(
    "#93c5fd",
    "#1e3a8a",
    `
    <path d="M56 30 L63.5 47 L82 48.5 L68 60.5 L72.5 79 L56 69 L39.5 79 L44 60.5 L30 48.5 L48.5 47 Z" fill="#facc15" stroke="#fafafa" stroke-width="3" stroke-linejoin="round"/>`,
  ),
};

const scriptTime = statSync(fileURLToPath(import.meta.url)).mtimeMs;
const stale = Object.entries(images).filter(([name]) => {
  const target = join(publicDir, name);
  return !existsSync(target) || statSync(target).mtimeMs <= scriptTime;
});
if (stale.length > 0) {
  withAppFont((env) => {
    for (const [name, source] of stale) {
      const target = join(publicDir, name);
      mkdirSync(dirname(target), { recursive: true });
      execFileSync("rsvg-convert", ["--format", "png", "--output", target], { input: source, env });
    }
  });
}
