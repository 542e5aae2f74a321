// The urn of each colour world, drawn from code in a 200 × 260 box: its
// outline, the hollow the ash lies in (from `bottom` up to `top`), and what
// each world adds to it. Nothing here is traced from anywhere.
import type { World } from "@quillmoor/tokens";

export interface UrnMark {
  d: string;
  /** A filled shape when set, else a line in the urn's line colour. */
  fill?: string;
  width?: number;
  opacity?: number;
}

export interface UrnLook {
  body: string;
  shade: string;
  rim: string;
  line: string;
  /** The hollow seen through the urn's wall, and the ash lying in it. */
  hollow: string;
  ash: string;
  outline: string;
  inside: string;
  /** The hollow's bottom and top, in the picture's units. */
  top: number;
  bottom: number;
  rimPath: string;
  /** Under the body: a foot or stand. */
  foot?: string;
  marks: readonly UrnMark[];
}

export const urnLooks: Readonly<Record<World, UrnLook>> = {
  // A rose-glazed amphora with two handles and a ribbon band.
  mauve: {
    body: "#8b6475",
    shade: "#6f4d5d",
    rim: "#b9839a",
    line: "#ead8df",
    hollow: "#2a1f26",
    ash: "#8a8084",
    outline:
      "M70 40 h60 v14 q-6 4 -4 16 Q166 118 156 184 Q146 240 100 244 Q54 240 44 184 Q34 118 74 70 q2 -12 -4 -16 Z",
    inside: "M66 78 Q44 124 52 180 Q60 226 100 230 Q140 226 148 180 Q156 124 134 78 Z",
    top: 78,
    bottom: 230,
    rimPath: "M64 34 h72 v9 h-72 Z",
    foot: "M74 240 h52 l8 12 h-68 Z",
    marks: [
      { d: "M66 84 q-30 4 -26 44", width: 5 },
      { d: "M134 84 q30 4 26 44", width: 5 },
      { d: "M46 150 Q100 164 154 150 L153 160 Q100 174 47 160 Z", fill: "#d99fb4", opacity: 0.85 },
      { d: "M62 110 Q56 150 66 196", width: 3, opacity: 0.35 },
    ],
  },
  // A round earthen pot with a vine of leaves about its belly.
  forest: {
    body: "#7a6a4f",
    shade: "#5a4a35",
    rim: "#9b7a55",
    line: "#d9e2dc",
    hollow: "#1d2620",
    ash: "#8c8a84",
    outline:
      "M56 60 h88 q-4 8 2 16 Q178 120 166 186 Q152 246 100 248 Q48 246 34 186 Q22 120 54 76 q6 -8 2 -16 Z",
    inside: "M62 82 Q36 126 46 184 Q60 234 100 238 Q140 234 154 184 Q164 126 138 82 Z",
    top: 82,
    bottom: 238,
    rimPath: "M48 50 h104 v12 h-104 Z",
    marks: [
      { d: "M40 142 Q70 122 100 138 Q130 154 160 132", width: 3 },
      { d: "M62 130 q6 -16 20 -10 q-6 16 -20 10 Z", fill: "#7f9686" },
      { d: "M92 136 q10 -14 22 -4 q-10 14 -22 4 Z", fill: "#9fb6a0" },
      { d: "M124 146 q8 -16 22 -8 q-8 14 -22 8 Z", fill: "#7f9686" },
      { d: "M50 196 Q100 214 150 196", width: 2, opacity: 0.5 },
    ],
  },
  // A tall brass urn on a stand, with engraved bands.
  amber: {
    body: "#c99449",
    shade: "#8f5f24",
    rim: "#deb66f",
    line: "#fff1c9",
    hollow: "#2b1f13",
    ash: "#8f8780",
    outline:
      "M64 36 h72 l-10 22 q-2 10 8 18 Q166 112 156 168 Q148 214 116 222 l6 18 h-44 l6 -18 Q52 214 44 168 Q34 112 66 76 q10 -8 8 -18 Z",
    inside: "M74 82 Q48 114 54 166 Q62 206 100 210 Q138 206 146 166 Q152 114 126 82 Z",
    top: 82,
    bottom: 210,
    rimPath: "M58 30 h84 v9 h-84 Z",
    foot: "M62 238 h76 v10 h-76 Z",
    marks: [
      { d: "M52 100 Q100 110 148 100", width: 2.5 },
      { d: "M48 186 Q100 198 152 186", width: 2.5 },
      { d: "M100 84 v-44", width: 2, opacity: 0.4 },
      {
        d: "M70 192 l6 -6 l6 6 l-6 6 Z M94 194 l6 -6 l6 6 l-6 6 Z M118 192 l6 -6 l6 6 l-6 6 Z",
        fill: "#fff1c9",
        opacity: 0.8,
      },
    ],
  },
  // A slim porcelain vase with a fine wave painted round it.
  pearl: {
    body: "#e2dfe0",
    shade: "#b7b3b5",
    rim: "#f4f2f3",
    line: "#8f8a8d",
    hollow: "#45424a",
    ash: "#9b9497",
    outline:
      "M82 36 h36 v10 q0 14 10 24 Q160 104 158 160 Q156 226 100 240 Q44 226 42 160 Q40 104 72 70 q10 -10 10 -24 Z",
    inside: "M78 80 Q50 110 52 160 Q56 218 100 228 Q144 218 148 160 Q150 110 122 80 Z",
    top: 80,
    bottom: 228,
    rimPath: "M78 31 h44 v7 h-44 Z",
    marks: [
      { d: "M46 134 q9 -8 18 0 t18 0 t18 0 t18 0 t18 0 t18 0", width: 1.6 },
      { d: "M48 146 q9 -8 18 0 t18 0 t18 0 t18 0 t18 0 t16 0", width: 1, opacity: 0.6 },
      { d: "M62 98 Q52 130 58 176", fill: undefined, width: 4, opacity: 0.25 },
    ],
  },
  // A squat iron urn with a warm band and a wax seal.
  quill: {
    body: "#3a3437",
    shade: "#2e292c",
    rim: "#4a4347",
    line: "#efe7dc",
    hollow: "#121112",
    ash: "#8a8386",
    outline:
      "M60 50 h80 v10 l10 14 Q164 98 164 150 Q164 220 132 240 h-64 Q36 220 36 150 Q36 98 50 74 l10 -14 Z",
    inside: "M58 80 Q46 104 46 150 Q48 212 72 230 h56 Q152 212 154 150 Q154 104 142 80 Z",
    top: 80,
    bottom: 230,
    rimPath: "M54 40 h92 v11 h-92 Z",
    foot: "M64 238 h72 l6 10 h-84 Z",
    marks: [
      { d: "M40 108 h120 v10 h-120 Z", fill: "#b08a5a", opacity: 0.9 },
      { d: "M42 111 h116", width: 1, opacity: 0.6 },
      { d: "M100 190 m-13 0 a13 13 0 1 0 26 0 a13 13 0 1 0 -26 0 Z", fill: "#8c2f2f" },
      { d: "M94 196 l12 -12 M96 184 q4 4 0 8", width: 1.5, opacity: 0.8 },
    ],
  },
};

export const urnHeight = 260;

/**
 * Where the ash's surface lies when it stands `percent` of the picture's
 * height above the bottom of the hollow, never above the hollow's top.
 */
export function ashTop(look: Pick<UrnLook, "top" | "bottom">, percent: number): number {
  const rise = (Math.max(0, percent) / 100) * urnHeight;
  return Math.max(look.top, look.bottom - rise);
}
