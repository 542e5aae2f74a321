// Draws every picture of the app as SVG into public/ and renders the app icons
// to PNG with the Chromium the tests use. Run: node apps/web/art/make-artwork.mjs
// The candle positions repeat the candle scenes of the design tokens; a unit
// test checks that they stay in step.
import console from "node:console";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const publicDir = resolve(here, "../public");
const artDir = resolve(publicDir, "art");
mkdirSync(artDir, { recursive: true });

// Painting palettes, one per world: deep night, wall, wood, leaf, accent, light.
const palettes = {
  mauve: {
    night: "#140f13",
    wall: "#2a1f26",
    wallLight: "#4a3540",
    wood: "#3a2620",
    woodLight: "#5b3d30",
    leaf: "#6f8a6a",
    accent: "#8b6475",
    bright: "#ead8df",
    light: [255, 168, 112],
  },
  forest: {
    night: "#0d120f",
    wall: "#1d2620",
    wallLight: "#34443a",
    wood: "#33261c",
    woodLight: "#55402c",
    leaf: "#7f9686",
    accent: "#5f7467",
    bright: "#d9e2dc",
    light: [255, 194, 118],
  },
  amber: {
    night: "#140e08",
    wall: "#2b1f13",
    wallLight: "#4d3820",
    wood: "#3d2616",
    woodLight: "#6b4524",
    leaf: "#8a8a52",
    accent: "#ad7734",
    bright: "#f0d79d",
    light: [255, 158, 78],
  },
  pearl: {
    night: "#121113",
    wall: "#262427",
    wallLight: "#45424a",
    wood: "#35302d",
    woodLight: "#57504b",
    leaf: "#8a9a8c",
    accent: "#b7b3b5",
    bright: "#e7e3e4",
    light: [255, 204, 168],
  },
  quill: {
    night: "#0a0909",
    wall: "#1a1617",
    wallLight: "#2f2829",
    wood: "#2c1f18",
    woodLight: "#4a3326",
    leaf: "#6b7a64",
    accent: "#6b6368",
    bright: "#efe7dc",
    light: [255, 176, 120],
  },
};

const presets = {
  large: { pool: 330, core: 30, flame: [6, 14], power: 1 },
  medium: { pool: 250, core: 26, flame: [6, 13], power: 0.9 },
  small: { pool: 120, core: 16, power: 0.55 },
};
const at = (preset, x, y) => ({ ...presets[preset], x, y });
const plain = (x, y, pool, core, power) => ({ x, y, pool, core, power });

const heroScenes = {
  mauve: {
    width: 1600,
    height: 600,
    candles: [at("large", 1512, 303), at("medium", 1593, 436), at("small", 920, 54)],
  },
  forest: {
    width: 1600,
    height: 600,
    candles: [at("large", 1511, 315), at("medium", 1592, 450), at("small", 920, 55)],
  },
  amber: {
    width: 1600,
    height: 600,
    candles: [at("large", 1511, 300), at("medium", 1593, 430), at("small", 920, 52)],
  },
  pearl: {
    width: 1600,
    height: 686,
    candles: [at("large", 1511, 318), at("medium", 1593, 450), at("small", 920, 55)],
  },
  quill: {
    width: 1672,
    height: 941,
    candles: [
      plain(1090, 618, 300, 32, 1),
      at("medium", 1569, 312),
      at("small", 1479, 344),
      at("small", 80, 295),
      plain(480, 265, 90, 10, 0.45),
      plain(669, 555, 90, 10, 0.45),
      plain(900, 640, 80, 9, 0.4),
    ],
  },
};
const budgetScenes = [
  {
    width: 1669,
    height: 942,
    candles: [
      plain(1064, 640, 300, 34, 1),
      plain(1607, 352, 170, 18, 0.6),
      plain(525, 108, 120, 14, 0.55),
    ],
  },
  {
    width: 1672,
    height: 941,
    candles: [
      plain(182, 566, 300, 34, 1),
      plain(1628, 270, 200, 18, 0.75),
      plain(1495, 390, 120, 14, 0.55),
      plain(1056, 550, 120, 14, 0.55),
      plain(1282, 520, 90, 10, 0.45),
      plain(1248, 262, 80, 9, 0.4),
    ],
  },
];

// A small seeded generator so the drawings are the same on every run.
function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const rgb = (c, a = 1) => `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${a})`;
const svg = (width, height, body, defs = "") =>
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" width="${width}" height="${height}">\n<defs>${defs}</defs>\n${body}\n</svg>\n`;

function shelfOfBooks(rand, x, y, width, height, p) {
  let out = "";
  let cx = x;
  const colours = [p.accent, p.wallLight, p.woodLight, p.leaf, p.wood];
  while (cx < x + width - 10) {
    const w = 10 + rand() * 16;
    const h = height * (0.62 + rand() * 0.36);
    const colour = colours[Math.floor(rand() * colours.length)];
    const lean =
      rand() < 0.08
        ? ` transform="rotate(${(rand() * 10 - 5).toFixed(1)} ${cx.toFixed(1)} ${y})"`
        : "";
    out += `<rect x="${cx.toFixed(1)}" y="${(y - h).toFixed(1)}" width="${w.toFixed(1)}" height="${h.toFixed(1)}" rx="2" fill="${colour}" opacity="${(0.55 + rand() * 0.35).toFixed(2)}"${lean}/>`;
    out += `<rect x="${(cx + 2).toFixed(1)}" y="${(y - h + 8).toFixed(1)}" width="${(w - 4).toFixed(1)}" height="2" fill="${p.bright}" opacity="0.18"/>`;
    cx += w + 1.5;
  }
  return out;
}

/** A candle whose flame sits at (x, y): wax below, a drip or two, a holder. */
function candle(c, p, scale = 1) {
  const w = Math.max(7, c.core * 0.95) * scale;
  const h = Math.max(18, c.pool * 0.3) * scale;
  const top = c.y + c.core * 0.35;
  return `<g data-candle="${c.x},${c.y}">
  <ellipse cx="${c.x}" cy="${top + h + 3}" rx="${w * 1.25}" ry="${w * 0.32}" fill="${p.woodLight}" opacity="0.9"/>
  <rect x="${c.x - w / 2}" y="${top}" width="${w}" height="${h}" rx="${w * 0.18}" fill="url(#wax)"/>
  <path d="M ${c.x - w / 2} ${top + 2} q ${w * 0.2} ${h * 0.22} ${w * 0.3} 0" fill="none" stroke="#f7ecdc" stroke-opacity="0.55" stroke-width="${Math.max(1, w * 0.12)}"/>
  <line x1="${c.x}" y1="${top}" x2="${c.x}" y2="${top - c.core * 0.3}" stroke="#2a1d16" stroke-width="1.4"/>
  <ellipse cx="${c.x}" cy="${c.y - c.core * 0.1}" rx="${Math.max(2.5, c.core * 0.16)}" ry="${Math.max(5, c.core * 0.42)}" fill="url(#flame)"/>
</g>`;
}

/** A hanging lantern for candles that sit near the top edge. */
function lantern(c, p) {
  const w = c.core * 1.6;
  return `<g data-candle="${c.x},${c.y}">
  <line x1="${c.x}" y1="0" x2="${c.x}" y2="${c.y - w}" stroke="${p.woodLight}" stroke-width="2"/>
  <path d="M ${c.x - w * 0.6} ${c.y - w * 0.9} h ${w * 1.2} l ${w * 0.2} ${w * 0.3} h ${-w * 1.6} z" fill="${p.wood}"/>
  <rect x="${c.x - w * 0.55}" y="${c.y - w * 0.6}" width="${w * 1.1}" height="${w * 1.3}" rx="3" fill="${rgb(p.light, 0.18)}" stroke="${p.woodLight}" stroke-width="2"/>
  <ellipse cx="${c.x}" cy="${c.y}" rx="${c.core * 0.16 + 1}" ry="${c.core * 0.36}" fill="url(#flame)"/>
  <rect x="${c.x - w * 0.7}" y="${c.y + w * 0.7}" width="${w * 1.4}" height="${w * 0.22}" rx="2" fill="${p.wood}"/>
</g>`;
}

function commonDefs(p) {
  return `
<linearGradient id="wax" x1="0" x2="1"><stop offset="0" stop-color="#d8c6ad"/><stop offset="0.45" stop-color="#f3e6d2"/><stop offset="1" stop-color="#b9a385"/></linearGradient>
<radialGradient id="flame" cx="0.5" cy="0.7" r="0.6"><stop offset="0" stop-color="#fff8ea"/><stop offset="0.5" stop-color="${rgb(p.light)}"/><stop offset="1" stop-color="${rgb(p.light, 0)}"/></radialGradient>
<radialGradient id="moon" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="${p.bright}" stop-opacity="0.9"/><stop offset="0.6" stop-color="${p.bright}" stop-opacity="0.25"/><stop offset="1" stop-color="${p.bright}" stop-opacity="0"/></radialGradient>
<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${p.night}"/><stop offset="1" stop-color="${p.wall}"/></linearGradient>`;
}

function warmth(candles, p) {
  return candles
    .map(
      (c, i) =>
        `<radialGradient id="warm${i}" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="${rgb(p.light, 0.32 * c.power)}"/><stop offset="1" stop-color="${rgb(p.light, 0)}"/></radialGradient>`,
    )
    .join("");
}

function warmthCircles(candles) {
  return candles
    .map((c, i) => `<circle cx="${c.x}" cy="${c.y}" r="${c.pool * 1.3}" fill="url(#warm${i})"/>`)
    .join("");
}

/** An iron bracket under a candle that stands on the wall rather than the table. */
function sconce(c, p) {
  const w = Math.max(7, c.core * 0.95);
  const base = c.y + c.core * 0.35 + Math.max(18, c.pool * 0.3) + 3;
  return `<path d="M ${c.x - w * 1.3} ${base} h ${w * 2.6} M ${c.x} ${base} q 0 ${w * 1.6} ${w * 1.8} ${w * 2.2}" stroke="${p.woodLight}" stroke-width="${Math.max(2, w * 0.28)}" fill="none" stroke-linecap="round"/>`;
}

function candlestick(c, base, tableY, p) {
  const w = Math.max(4, c.core * 0.3);
  return `<path d="M ${c.x - w / 2} ${base} h ${w} l ${w} ${tableY - base} h ${-3 * w} z" fill="${p.woodLight}"/><ellipse cx="${c.x}" cy="${tableY}" rx="${w * 3}" ry="${w * 0.8}" fill="${p.woodLight}"/>`;
}

function drawCandles(scene, p, tableY) {
  return scene.candles
    .map((c) => {
      if (c.y < 120) return lantern(c, p);
      const base = c.y + c.core * 0.35 + Math.max(18, c.pool * 0.3) + 3;
      if (base >= tableY - 12) return candle(c, p);
      // Close above the table a candlestick carries it; higher up, a wall sconce.
      return (base >= tableY - 120 ? candlestick(c, base, tableY, p) : sconce(c, p)) + candle(c, p);
    })
    .join("\n");
}

function hero(world) {
  const p = palettes[world];
  const scene = heroScenes[world];
  const { width, height } = scene;
  const rand = seeded(world.length * 7919 + width);
  const tableY = height * 0.8;
  const windowX = width * 0.36;
  let body = `<rect width="${width}" height="${height}" fill="url(#wall)"/>`;
  // A tall arched window with the moon in it, left of centre.
  body += `<path d="M ${windowX} ${height * 0.72} V ${height * 0.28} a ${width * 0.07} ${width * 0.07} 0 0 1 ${width * 0.14} 0 V ${height * 0.72} Z" fill="${p.night}" stroke="${p.woodLight}" stroke-width="6" opacity="0.95"/>`;
  body += `<circle cx="${windowX + width * 0.095}" cy="${height * 0.3}" r="${width * 0.05}" fill="url(#moon)"/>`;
  for (let i = 0; i < 18; i++) {
    body += `<circle cx="${(windowX + 10 + rand() * width * 0.12).toFixed(1)}" cy="${(height * 0.22 + rand() * height * 0.4).toFixed(1)}" r="${(0.6 + rand() * 1.2).toFixed(1)}" fill="${p.bright}" opacity="${(0.3 + rand() * 0.5).toFixed(2)}"/>`;
  }
  body += `<line x1="${windowX + width * 0.07}" y1="${height * 0.2}" x2="${windowX + width * 0.07}" y2="${height * 0.72}" stroke="${p.woodLight}" stroke-width="4"/>`;
  // Shelves on the right wall behind the candles.
  for (const shelfY of [height * 0.3, height * 0.55]) {
    body += shelfOfBooks(rand, width * 0.58, shelfY, width * 0.24, height * 0.16, p);
    body += `<rect x="${width * 0.57}" y="${shelfY}" width="${width * 0.27}" height="8" fill="${p.wood}"/>`;
  }
  // The table, a closed book, an open one, a quill in its pot, a plant.
  body += `<rect x="0" y="${tableY}" width="${width}" height="${height - tableY}" fill="${p.wood}"/>`;
  body += `<rect x="0" y="${tableY}" width="${width}" height="6" fill="${p.woodLight}"/>`;
  body += `<path d="M ${width * 0.62} ${tableY + 4} l 80 -26 l 150 0 l -80 26 z" fill="${p.bright}" opacity="0.75"/>`;
  body += `<path d="M ${width * 0.66} ${tableY - 24} q 40 -140 120 -210" stroke="${p.bright}" stroke-width="3" fill="none" opacity="0.7"/>`;
  body += `<rect x="${width * 0.545}" y="${tableY - 60}" width="46" height="60" rx="6" fill="${p.wallLight}"/>`;
  for (let i = 0; i < 5; i++) {
    const lx = width * 0.545 + 23;
    body += `<path d="M ${lx} ${tableY - 60} q ${(i - 2) * 28} ${-50 - rand() * 40} ${(i - 2) * 46} ${-90 - rand() * 30}" stroke="${p.leaf}" stroke-width="5" fill="none" stroke-linecap="round"/>`;
  }
  body += warmthCircles(scene.candles);
  body += drawCandles(scene, p, tableY);
  return svg(width, height, body, commonDefs(p) + warmth(scene.candles, p));
}

function budgetHero(index) {
  const p = palettes.quill;
  const scene = budgetScenes[index];
  const { width, height } = scene;
  const rand = seeded(4001 + index);
  const tableY = height * 0.78;
  let body = `<rect width="${width}" height="${height}" fill="url(#wall)"/>`;
  for (const shelfY of [height * 0.28, height * 0.5]) {
    const from = index === 0 ? width * 0.05 : width * 0.3;
    body += shelfOfBooks(rand, from, shelfY, width * 0.32, height * 0.15, p);
    body += `<rect x="${from - 10}" y="${shelfY}" width="${width * 0.34}" height="9" fill="${p.wood}"/>`;
  }
  body += `<rect x="0" y="${tableY}" width="${width}" height="${height - tableY}" fill="${p.wood}"/>`;
  body += `<rect x="0" y="${tableY}" width="${width}" height="6" fill="${p.woodLight}"/>`;
  // An open ledger with ruled lines, and a few coins.
  const lx = index === 0 ? width * 0.5 : width * 0.42;
  body += `<path d="M ${lx} ${tableY + 40} l 180 -60 l 180 60 l -180 28 z" fill="#e9dcc6" opacity="0.85"/>`;
  for (let i = 1; i < 6; i++) {
    body += `<line x1="${lx + 30 * i}" y1="${tableY + 40 - 10 * i}" x2="${lx + 180 + 24 * i}" y2="${tableY - 14 + 6 * i}" stroke="#8a7a66" stroke-width="1.2" opacity="0.6"/>`;
  }
  for (let i = 0; i < 6; i++) {
    const cx = lx + 420 + i * 18 + rand() * 10;
    body += `<ellipse cx="${cx}" cy="${tableY + 30 - i * 6}" rx="22" ry="7" fill="#c9a25a" stroke="#8f6a2a" stroke-width="2"/>`;
  }
  body += warmthCircles(scene.candles);
  body += drawCandles(scene, p, tableY);
  return svg(width, height, body, commonDefs(p) + warmth(scene.candles, p));
}

function ambient(world) {
  const p = palettes[world];
  const rand = seeded(world.charCodeAt(0) * 31);
  // Dim pools of colour, blurred here once and drawn small (below): the page
  // stretches the picture, which keeps it soft, instead of blurring a large
  // one on every window at its full size.
  const colours = [p.accent, p.wallLight, rgb(p.light, 0.5), p.leaf, p.accent];
  let pools = "";
  for (let i = 0; i < 9; i++) {
    pools += `<ellipse cx="${(rand() * 1600).toFixed(0)}" cy="${(rand() * 800).toFixed(0)}" rx="${(180 + rand() * 320).toFixed(0)}" ry="${(120 + rand() * 220).toFixed(0)}" fill="${colours[i % colours.length]}" opacity="${(0.1 + rand() * 0.18).toFixed(2)}"/>`;
  }
  const body = `<g filter="url(#vivid)"><rect width="1600" height="1000" fill="${p.night}"/><g filter="url(#soft)">${pools}</g></g>`;
  return svg(1600, 1000, body, ambientDefs);
}

// About 60 px of blur where the page draws the picture (it covers a wider
// box than the window, at roughly 1.25 times its size).
const ambientDefs =
  `<filter id="soft" filterUnits="userSpaceOnUse" x="0" y="0" width="1600" height="1000"><feGaussianBlur stdDeviation="48"/></filter>` +
  `<filter id="vivid" color-interpolation-filters="sRGB"><feColorMatrix type="saturate" values="1.2"/></filter>`;

function seedling(world) {
  const p = palettes[world];
  const body = `
<path d="M 84 150 q -2 -40 2 -78" stroke="${p.leaf}" stroke-width="5" fill="none" stroke-linecap="round"/>
<path d="M 86 98 c -30 -4 -48 -24 -50 -46 c 26 0 46 16 50 46 z" fill="${p.leaf}"/>
<path d="M 86 84 c 26 -6 44 -28 44 -52 c -26 4 -42 24 -44 52 z" fill="${p.accent}"/>
<path d="M 86 98 c -20 -10 -32 -22 -42 -40" stroke="${p.bright}" stroke-opacity="0.35" stroke-width="1.5" fill="none"/>
<path d="M 86 84 c 16 -12 28 -26 36 -44" stroke="${p.bright}" stroke-opacity="0.35" stroke-width="1.5" fill="none"/>
<path d="M 52 138 h 64 l -8 26 h -48 z" fill="${p.woodLight}"/>
<rect x="48" y="132" width="72" height="10" rx="3" fill="${p.wood}"/>
<circle cx="88" cy="28" r="2.5" fill="${p.bright}" opacity="0.8"/>`;
  return svg(168, 168, body);
}

function library(world) {
  const p = palettes[world];
  const rand = seeded(world.charCodeAt(1) * 131);
  const width = 1600;
  const height = 900;
  let body = `<rect width="${width}" height="${height}" fill="url(#wall)"/>`;
  for (let column = 0; column < 4; column++) {
    const x = 60 + column * 390;
    body += `<rect x="${x - 14}" y="40" width="360" height="${height - 40}" fill="${p.night}" opacity="0.55"/>`;
    for (let row = 0; row < 5; row++) {
      const y = 190 + row * 150;
      body += shelfOfBooks(rand, x, y, 330, 120, p);
      body += `<rect x="${x - 14}" y="${y}" width="360" height="10" fill="${p.wood}"/>`;
    }
    body += `<rect x="${x - 24}" y="40" width="12" height="${height - 40}" fill="${p.woodLight}" opacity="0.7"/>`;
  }
  body += `<circle cx="${width * 0.22}" cy="${height * 0.3}" r="260" fill="url(#warmLibrary)"/>`;
  const defs =
    commonDefs(p) +
    `<radialGradient id="warmLibrary" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="${rgb(p.light, 0.28)}"/><stop offset="1" stop-color="${rgb(p.light, 0)}"/></radialGradient>`;
  return svg(width, height, body, defs);
}

/** Four-pointed star with a smaller one at its lower right. */
function star(cx, cy, r, waist) {
  const w = r * waist;
  return `M ${cx} ${cy - r} C ${cx + w * 0.4} ${cy - w} ${cx + w} ${cy - w * 0.4} ${cx + r} ${cy} C ${cx + w} ${cy + w * 0.4} ${cx + w * 0.4} ${cy + w} ${cx} ${cy + r} C ${cx - w * 0.4} ${cy + w} ${cx - w} ${cy + w * 0.4} ${cx - r} ${cy} C ${cx - w} ${cy - w * 0.4} ${cx - w * 0.4} ${cy - w} ${cx} ${cy - r} Z`;
}

const emblemDefs = `<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#eeeae1"/><stop offset="0.55" stop-color="#d2cdc1"/><stop offset="1" stop-color="#a9a398"/></linearGradient>`;
const emblemMarks = (size, inset) => {
  const s = size - 2 * inset;
  return `<path d="${star(inset + s * 0.43, inset + s * 0.43, s * 0.4, 0.22)}" fill="url(#gold)"/><path d="${star(inset + s * 0.8, inset + s * 0.8, s * 0.15, 0.24)}" fill="url(#gold)"/>`;
};

function emblem() {
  return svg(64, 64, emblemMarks(64, 4), emblemDefs);
}

function appIcon(size, maskable) {
  // A maskable icon keeps its marks inside the middle 80 % safe zone.
  const inset = maskable ? size * 0.2 : size * 0.16;
  const ground = maskable
    ? `<rect width="${size}" height="${size}" fill="#171617"/>`
    : `<rect width="${size}" height="${size}" rx="${size * 0.22}" fill="#171617"/>`;
  const glow = `<radialGradient id="glow" cx="0.45" cy="0.45" r="0.55"><stop offset="0" stop-color="#92717a" stop-opacity="0.45"/><stop offset="1" stop-color="#92717a" stop-opacity="0"/></radialGradient>`;
  return svg(
    size,
    size,
    `${ground}<rect width="${size}" height="${size}" fill="url(#glow)"/>${emblemMarks(size, inset)}`,
    emblemDefs + glow,
  );
}

const files = {};
for (const world of Object.keys(palettes)) {
  files[`art/hero-${world}.svg`] = hero(world);
  files[`art/seedling-${world}.svg`] = seedling(world);
  files[`art/library-${world}.svg`] = library(world);
}
files["art/budget-hero-1.svg"] = budgetHero(0);
files["art/budget-hero-2.svg"] = budgetHero(1);
files["emblem.svg"] = emblem();
files["favicon.svg"] = appIcon(64, false);
const icons = {
  "icon-192.png": appIcon(192, false),
  "icon-512.png": appIcon(512, false),
  "icon-maskable-512.png": appIcon(512, true),
};
// The ambient light, rendered at a fifth of its size.
const ambients = {};
for (const world of Object.keys(palettes)) {
  if (world !== "quill") ambients[`art/ambient-${world}.png`] = ambient(world);
}

files["manifest.webmanifest"] = `${JSON.stringify(
  {
    name: "Quillmoor",
    short_name: "Quillmoor",
    description: "Calm tools for the things you are growing.",
    start_url: "/",
    scope: "/",
    display: "standalone",
    background_color: "#0f0e0f",
    theme_color: "#171617",
    lang: "en",
    icons: [
      { src: "/icon-192.png", sizes: "192x192", type: "image/png" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png" },
      { src: "/icon-maskable-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
  },
  null,
  2,
)}\n`;

for (const [name, text] of Object.entries(files)) writeFileSync(resolve(publicDir, name), text);

const { chromium } = await import("playwright-core");
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox"],
});
for (const [name, text] of Object.entries(icons)) {
  const size = Number(/(\d+)\.png$/.exec(name)[1]);
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  await page.setContent(`<body style="margin:0;background:transparent">${text}</body>`);
  await page.screenshot({ path: resolve(publicDir, name), omitBackground: true });
  await page.close();
}
for (const [name, text] of Object.entries(ambients)) {
  const page = await browser.newPage({ viewport: { width: 320, height: 200 } });
  const small = text.replace('width="1600" height="1000"', 'width="320" height="200"');
  await page.setContent(`<body style="margin:0">${small}</body>`);
  await page.screenshot({ path: resolve(publicDir, name) });
  await page.close();
}
await browser.close();
const written = [files, icons, ambients].reduce((sum, group) => sum + Object.keys(group).length, 0);
console.log(`wrote ${written} files`);
