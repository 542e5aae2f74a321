// Draws the memory shelf's glass cases, one per world, and the quill world's
// front picture (books and a lantern before the case) as SVG into public/art.
// Run: node apps/web/art/make-shelf.mjs
// The boards stand where the shelf's slot table puts the jars' feet; a unit
// test checks that the two stay in step.
import { writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const artDir = resolve(here, "../public/art");

// The case is drawn in the jar pictures' 1024 × 1536 space, so a jar stands on
// a board at the same scale it is drawn in on its own page.
const width = 1024;
const height = 1536;

// Case colours per world: wood dark and light, the glass's tint, the trim and
// the warm light inside.
const cases = {
  mauve: {
    wood: "#3a2429",
    woodLight: "#6a4450",
    glass: "#8b6475",
    trim: "#c8a8b5",
    light: [255, 168, 112],
    boards: [31.6, 47.4, 63.2, 82.2],
  },
  forest: {
    wood: "#2b2a1f",
    woodLight: "#56513a",
    glass: "#5f7467",
    trim: "#a9bcaf",
    light: [255, 194, 118],
    boards: [31.6, 47.4, 63.2, 82.2],
  },
  amber: {
    wood: "#3d2616",
    woodLight: "#74492a",
    glass: "#ad7734",
    trim: "#deb66f",
    light: [255, 158, 78],
    boards: [31.6, 47.4, 63.2, 82.2],
  },
  pearl: {
    wood: "#3b3634",
    woodLight: "#6c6561",
    glass: "#b7b3b5",
    trim: "#e2dfe0",
    light: [255, 204, 168],
    boards: [31.6, 47.4, 63.2, 82.2],
  },
  quill: {
    wood: "#21170f",
    woodLight: "#4a3326",
    glass: "#6b6368",
    trim: "#c6bfc3",
    light: [255, 176, 120],
    boards: [32.9, 47.7, 63.7, 82.4],
  },
};

const rgb = (c, a = 1) => `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${a})`;
const round = (n) => Math.round(n * 10) / 10;
const svg = (w, h, defs, body) =>
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}">\n<defs>${defs}</defs>\n${body}\n</svg>\n`;

const left = 120;
const right = 904;
const innerLeft = 168;
const innerRight = 856;
const innerTop = 232;

/** A plank whose upper face lies at `top`, with its front edge and the shadow it casts. */
function board(top, c) {
  const y = round(top);
  return [
    `<rect x="${innerLeft}" y="${y}" width="${innerRight - innerLeft}" height="26" fill="url(#plank)" data-board="${round((top / height) * 100)}"/>`,
    `<rect x="${innerLeft}" y="${y}" width="${innerRight - innerLeft}" height="3" fill="${c.trim}" opacity="0.35"/>`,
    `<rect x="${innerLeft}" y="${round(y + 26)}" width="${innerRight - innerLeft}" height="34" fill="url(#under)"/>`,
  ].join("\n");
}

function caseArt(world) {
  const c = cases[world];
  const arched = world === "quill";
  const lastBoard = (c.boards.at(-1) / 100) * height;
  const baseTop = lastBoard + 26;
  const defs = [
    `<linearGradient id="body" x1="0" x2="1"><stop offset="0" stop-color="${c.wood}"/><stop offset="0.5" stop-color="${c.woodLight}"/><stop offset="1" stop-color="${c.wood}"/></linearGradient>`,
    `<linearGradient id="plank" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${c.woodLight}"/><stop offset="1" stop-color="${c.wood}"/></linearGradient>`,
    `<linearGradient id="under" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.45"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>`,
    `<linearGradient id="back" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${c.glass}" stop-opacity="0.34"/><stop offset="1" stop-color="${c.glass}" stop-opacity="0.12"/></linearGradient>`,
    `<radialGradient id="glow" cx="0.5" cy="0" r="0.9"><stop offset="0" stop-color="${rgb(c.light, 0.32)}"/><stop offset="0.55" stop-color="${rgb(c.light, 0.08)}"/><stop offset="1" stop-color="${rgb(c.light, 0)}"/></radialGradient>`,
    `<linearGradient id="sheen" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0"/><stop offset="0.5" stop-color="#fff" stop-opacity="0.09"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>`,
  ].join("");
  const crown = arched
    ? `<path d="M ${left - 20} 250 L ${left - 20} 200 Q 512 20 ${right + 20} 200 L ${right + 20} 250 Z" fill="url(#body)"/>
<path d="M ${left + 10} 214 Q 512 66 ${right - 10} 214" fill="none" stroke="${c.trim}" stroke-opacity="0.4" stroke-width="5"/>
<circle cx="512" cy="118" r="16" fill="${c.trim}" opacity="0.55"/>`
    : `<rect x="${left - 30}" y="150" width="${right - left + 60}" height="44" rx="6" fill="url(#body)"/>
<rect x="${left - 12}" y="194" width="${right - left + 24}" height="42" fill="${c.wood}"/>
<rect x="${left - 30}" y="186" width="${right - left + 60}" height="6" fill="${c.trim}" opacity="0.3"/>
<path d="M 420 150 Q 512 92 604 150 Z" fill="url(#body)"/>`;
  const body = [
    // Shadow on the floor, the frame, the back glass and the light inside.
    `<ellipse cx="512" cy="1510" rx="440" ry="26" fill="#000" opacity="0.4"/>`,
    `<rect x="${left}" y="200" width="${right - left}" height="${round(1496 - 200)}" rx="10" fill="url(#body)"/>`,
    crown,
    `<rect x="${innerLeft}" y="${innerTop}" width="${innerRight - innerLeft}" height="${round(baseTop - innerTop)}" fill="#0c0b0c"/>`,
    `<rect x="${innerLeft}" y="${innerTop}" width="${innerRight - innerLeft}" height="${round(baseTop - innerTop)}" fill="url(#back)"/>`,
    `<rect x="${innerLeft}" y="${innerTop}" width="${innerRight - innerLeft}" height="${round(baseTop - innerTop)}" fill="url(#glow)"/>`,
    `<path d="M ${innerLeft + 40} ${innerTop} L ${innerLeft + 180} ${innerTop} L ${innerLeft + 60} ${round(baseTop)} L ${innerLeft} ${round(baseTop)} L ${innerLeft} ${innerTop + 120} Z" fill="url(#sheen)"/>`,
    // A small lamp under the crown.
    `<rect x="472" y="${innerTop}" width="80" height="10" rx="4" fill="${c.trim}" opacity="0.5"/>`,
    `<ellipse cx="512" cy="${innerTop + 12}" rx="60" ry="8" fill="${rgb(c.light, 0.5)}"/>`,
    ...c.boards.map((top) => board((top / 100) * height, c)),
    // The base with its drawer, and the feet.
    `<rect x="${left}" y="${round(baseTop)}" width="${right - left}" height="${round(1496 - baseTop)}" fill="url(#body)"/>`,
    `<rect x="${left + 60}" y="${round(baseTop + 40)}" width="${right - left - 120}" height="${round(1496 - baseTop - 80)}" rx="8" fill="none" stroke="${c.trim}" stroke-opacity="0.28" stroke-width="4"/>`,
    `<circle cx="400" cy="${round((baseTop + 1496) / 2)}" r="11" fill="${c.trim}" opacity="0.6"/>`,
    `<circle cx="624" cy="${round((baseTop + 1496) / 2)}" r="11" fill="${c.trim}" opacity="0.6"/>`,
    `<rect x="${left + 10}" y="1496" width="60" height="30" rx="6" fill="${c.wood}"/>`,
    `<rect x="${right - 70}" y="1496" width="60" height="30" rx="6" fill="${c.wood}"/>`,
    // The frame's posts in front of the glass.
    `<rect x="${left}" y="200" width="${innerLeft - left}" height="${round(baseTop - 200)}" fill="url(#body)"/>`,
    `<rect x="${innerRight}" y="200" width="${right - innerRight}" height="${round(baseTop - 200)}" fill="url(#body)"/>`,
    `<rect x="${innerLeft - 6}" y="${innerTop}" width="6" height="${round(baseTop - innerTop)}" fill="${c.trim}" opacity="0.25"/>`,
    `<rect x="${innerRight}" y="${innerTop}" width="6" height="${round(baseTop - innerTop)}" fill="${c.trim}" opacity="0.25"/>`,
  ].join("\n");
  return svg(width, height, defs, body);
}

// The quill world's front: a stack of old books on the floor before the case's
// right corner, and a lantern beside it whose flame sits where the page lays
// its glow (case 670, 1342; here 150, 282 of 380 × 370).
function quillFront() {
  const c = cases.quill;
  const books = [
    { x: 214, y: 322, w: 156, h: 44, colour: "#4a2f2a" },
    { x: 226, y: 282, w: 136, h: 40, colour: "#3a3a2c" },
    { x: 206, y: 244, w: 150, h: 38, colour: "#5a4434" },
    { x: 232, y: 208, w: 122, h: 36, colour: "#2f3340" },
    { x: 222, y: 176, w: 128, h: 32, colour: "#4b2f3c" },
  ];
  const defs = [
    `<radialGradient id="flame" cx="0.5" cy="0.6" r="0.6"><stop offset="0" stop-color="#fff8ea"/><stop offset="0.45" stop-color="${rgb(c.light, 1)}"/><stop offset="1" stop-color="${rgb(c.light, 0)}"/></radialGradient>`,
    `<linearGradient id="pane" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${rgb(c.light, 0.35)}"/><stop offset="1" stop-color="${rgb(c.light, 0.15)}"/></linearGradient>`,
  ].join("");
  const body = [
    `<ellipse cx="260" cy="362" rx="120" ry="8" fill="#000" opacity="0.45"/>`,
    ...books.map(
      (b) =>
        `<rect x="${b.x}" y="${b.y}" width="${b.w}" height="${b.h}" rx="4" fill="${b.colour}"/>` +
        `<rect x="${b.x + 10}" y="${b.y + 6}" width="${b.w - 20}" height="3" fill="${c.trim}" opacity="0.35"/>` +
        `<rect x="${b.x + b.w - 8}" y="${b.y + 3}" width="5" height="${b.h - 6}" rx="2" fill="#e9e0d4" opacity="0.5"/>`,
    ),
    // The lantern: ring, roof, four glass panes round the flame, and its foot.
    `<ellipse cx="150" cy="364" rx="60" ry="7" fill="#000" opacity="0.5"/>`,
    `<circle cx="150" cy="196" r="12" fill="none" stroke="#8f7a5e" stroke-width="5"/>`,
    `<path d="M 108 232 L 150 206 L 192 232 Z" fill="#3b2c20" stroke="#8f7a5e" stroke-width="3"/>`,
    `<rect x="112" y="232" width="76" height="110" rx="6" fill="url(#pane)" stroke="#8f7a5e" stroke-width="5"/>`,
    `<line x1="150" y1="232" x2="150" y2="342" stroke="#8f7a5e" stroke-width="3" opacity="0.6"/>`,
    `<rect x="141" y="290" width="18" height="30" rx="3" fill="#efe7dc"/>`,
    `<ellipse cx="150" cy="282" rx="9" ry="16" fill="url(#flame)" data-flame="150,282"/>`,
    `<rect x="104" y="342" width="92" height="18" rx="4" fill="#3b2c20" stroke="#8f7a5e" stroke-width="3"/>`,
  ].join("\n");
  return svg(380, 370, defs, body);
}

for (const world of Object.keys(cases)) {
  writeFileSync(resolve(artDir, `shelf-${world}.svg`), caseArt(world));
}
writeFileSync(resolve(artDir, "shelf-quill-front.svg"), quillFront());
