import type { World } from "@quillmoor/tokens";
import type { TreeStage } from "../model/progress";

// The tracker's pictures, drawn here as plain shapes: a tree per stage in each
// world's colours (the quill world with its own rounder, lantern-lit set),
// small sprouts for the table, the kinder-card scenes, a blossom and petals.

interface Palette {
  trunk: string;
  leaves: [string, string, string];
  glow: string;
  ground: string;
}

const palettes: Record<World, Palette> = {
  mauve: {
    trunk: "#6d4a5e",
    leaves: ["#b98fb3", "#9c6f9a", "#d8b7d3"],
    glow: "#f1d6ec",
    ground: "#8a6a84",
  },
  forest: {
    trunk: "#5a4632",
    leaves: ["#5f9b6a", "#3f7a4c", "#8cc59a"],
    glow: "#d9f0dd",
    ground: "#4e6b4f",
  },
  amber: {
    trunk: "#6b4a2a",
    leaves: ["#d89a4a", "#b9772f", "#f0c27a"],
    glow: "#fbe3b8",
    ground: "#8c6638",
  },
  pearl: {
    trunk: "#7a7069",
    leaves: ["#a9b7c4", "#8596a7", "#d3dde6"],
    glow: "#eef3f7",
    ground: "#98a1aa",
  },
  quill: {
    trunk: "#3f3450",
    leaves: ["#7f6fb0", "#5d4f91", "#b3a6dc"],
    glow: "#ffd889",
    ground: "#4a3f5f",
  },
};

const stageIndex: Record<TreeStage, number> = {
  "stage-1": 0,
  "stage-2": 1,
  "stage-3": 2,
  "stage-4": 3,
  "stage-5": 4,
  mature: 5,
  golden: 6,
};

const gold: [string, string, string] = ["#e3b94a", "#c99a2e", "#f6dc8a"];

/** Canopy blobs for a stage: [x, y, r, shade]. */
function canopy(level: number, round: boolean): [number, number, number, number][] {
  if (level === 0) return [];
  const spread = 10 + level * 7;
  const top = 84 - level * 9;
  const blobs: [number, number, number, number][] = [[60, top, 8 + level * 3.2, 0]];
  for (let i = 0; i < level + 1; i += 1) {
    const side = i % 2 === 0 ? -1 : 1;
    const step = Math.ceil((i + 1) / 2);
    blobs.push([
      60 + ((side * (spread * step)) / (level + 1)) * (round ? 1.3 : 1.6),
      top + 6 + step * (round ? 3 : 5),
      6 + level * (round ? 2.6 : 2.1),
      (i % 3) as number,
    ]);
  }
  return blobs;
}

/** Where the quill lantern hangs, per stage. */
export const lanternPoints: Record<TreeStage, [number, number]> = {
  "stage-1": [72, 100],
  "stage-2": [74, 94],
  "stage-3": [78, 86],
  "stage-4": [82, 80],
  "stage-5": [84, 74],
  mature: [86, 70],
  golden: [86, 68],
};

export const petalCounts: Record<TreeStage, number> = {
  "stage-1": 1,
  "stage-2": 1,
  "stage-3": 2,
  "stage-4": 3,
  "stage-5": 4,
  mature: 5,
  golden: 5,
};

export function TreeImage(props: { stage: TreeStage; world: World; className?: string }) {
  const { stage, world } = props;
  const palette = palettes[world];
  const level = stageIndex[stage];
  const round = world === "quill";
  const leaves = stage === "golden" ? gold : palette.leaves;
  const trunkHeight = 12 + level * 8;
  const trunkWidth = 2 + level * 1.1;
  return (
    <svg
      viewBox="0 0 120 120"
      className={props.className}
      data-image={`tree-${world}-${stage}`}
      aria-hidden="true"
    >
      <ellipse cx="60" cy="112" rx={22 + level * 4} ry="5" fill={palette.ground} opacity="0.35" />
      <path
        d={`M${60 - trunkWidth} 112 Q${60 - trunkWidth / 2} ${112 - trunkHeight / 2} 60 ${112 - trunkHeight} Q${60 + trunkWidth / 2} ${112 - trunkHeight / 2} ${60 + trunkWidth} 112 Z`}
        fill={palette.trunk}
      />
      {level === 0 && (
        <g fill={leaves[0]}>
          <path d="M60 100 C52 96 50 90 54 88 C58 90 60 95 60 100 Z" />
          <path d="M60 100 C68 94 72 90 67 86 C62 89 60 95 60 100 Z" fill={leaves[2]} />
        </g>
      )}
      {level >= 2 && !round && (
        <g stroke={palette.trunk} strokeWidth={1 + level * 0.3} strokeLinecap="round" fill="none">
          <path d={`M60 ${112 - trunkHeight * 0.6} L${48 - level} ${104 - trunkHeight * 0.8}`} />
          <path d={`M60 ${112 - trunkHeight * 0.7} L${72 + level} ${102 - trunkHeight * 0.85}`} />
        </g>
      )}
      {canopy(level, round).map(([x, y, r, shade], index) => (
        <circle key={index} cx={x} cy={y} r={r} fill={leaves[shade] ?? leaves[0]} opacity="0.92" />
      ))}
      {level >= 5 && (
        <g fill={stage === "golden" ? "#fff4c8" : palette.glow}>
          {[
            [44, 60],
            [76, 56],
            [58, 44],
            [68, 72],
            [50, 74],
          ].map(([x, y]) => (
            <circle key={`${x}-${y}`} cx={x} cy={y} r="2.2" />
          ))}
        </g>
      )}
    </svg>
  );
}

export function Lantern(props: { className?: string }) {
  return (
    <svg viewBox="0 0 12 20" className={props.className} data-image="lantern" aria-hidden="true">
      <line x1="6" y1="0" x2="6" y2="4" stroke="#3f3450" strokeWidth="1" />
      <rect x="2" y="4" width="8" height="11" rx="3" fill="#ffd889" stroke="#8a6a2e" />
      <circle cx="6" cy="9.5" r="2.4" fill="#fff3c9" />
      <rect x="3.5" y="15" width="5" height="2" fill="#8a6a2e" />
    </svg>
  );
}

export function Petal(props: { className?: string; style?: React.CSSProperties }) {
  return (
    <svg viewBox="0 0 10 10" className={props.className} style={props.style} aria-hidden="true">
      <path d="M5 0 C9 3 8 8 5 10 C2 8 1 3 5 0 Z" fill="#e9b8d2" />
    </svg>
  );
}

export function Sprout(props: { stage: TreeStage; world: World }) {
  const palette = palettes[props.world];
  const level = stageIndex[props.stage];
  const leaves = props.stage === "golden" ? gold : palette.leaves;
  return (
    <svg
      viewBox="0 0 24 24"
      width="22"
      height="22"
      data-image={`sprout-${props.world}-${props.stage}`}
      aria-hidden="true"
    >
      <path d={`M12 22 L12 ${16 - level}`} stroke={palette.trunk} strokeWidth="1.6" />
      <path
        d={`M12 ${17 - level} C7 ${15 - level} 6 ${11 - level} 9 ${10 - level} Z`}
        fill={leaves[0]}
      />
      <path
        d={`M12 ${17 - level} C17 ${15 - level} 18 ${11 - level} 15 ${10 - level} Z`}
        fill={leaves[2]}
      />
      {level >= 3 && <circle cx="12" cy={10 - level} r={2 + level * 0.5} fill={leaves[1]} />}
    </svg>
  );
}

/** The kinder card's little scene; the quill world borrows the amber one. */
export function KinderPicture(props: { world: World }) {
  const world = props.world === "quill" ? "amber" : props.world;
  const palette = palettes[world];
  return (
    <svg
      viewBox="0 0 160 90"
      data-image={`kinder-${world}`}
      aria-hidden="true"
      className="qm-ht-kinder__picture"
    >
      <rect width="160" height="90" rx="12" fill={palette.glow} />
      <circle cx="124" cy="26" r="12" fill={palette.leaves[2]} />
      <path d="M0 70 Q40 48 80 64 T160 58 V90 H0 Z" fill={palette.leaves[0]} opacity="0.7" />
      <path d="M0 80 Q50 66 100 78 T160 74 V90 H0 Z" fill={palette.ground} opacity="0.6" />
      <path d="M40 64 L40 50" stroke={palette.trunk} strokeWidth="2" />
      <circle cx="40" cy="46" r="7" fill={palette.leaves[1]} />
    </svg>
  );
}

export function Blossom(props: { opacity: number }) {
  return (
    <svg
      viewBox="0 0 100 100"
      className="qm-ht-blossom"
      style={{ opacity: props.opacity }}
      data-image="blossom"
      aria-hidden="true"
    >
      {[0, 72, 144, 216, 288].map((angle) => (
        <ellipse
          key={angle}
          cx="50"
          cy="28"
          rx="14"
          ry="22"
          fill="#e7a9c6"
          transform={`rotate(${angle} 50 50)`}
        />
      ))}
      <circle cx="50" cy="50" r="9" fill="#f6d98b" />
    </svg>
  );
}
