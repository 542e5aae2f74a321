// A savings goal's tree: it grows stage by stage in the style of the world
// it stands in, glows a little more with every stage, gathers fireflies when
// nearly grown and turns to gold once the goal is reached.
import type { World } from "@quillmoor/tokens";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useTheme } from "../../../appearance/ThemeProvider";
import { treeStageIndex, type TreeStage } from "../model/goals";

/** Where the fireflies hover, in percent of the tree's box (left, top). */
const fireflies = [
  [18, 30],
  [80, 22],
  [62, 8],
  [88, 58],
  [10, 62],
] as const;

interface Palette {
  trunk: string;
  deep: string;
  leaf: string;
  light: string;
  bright: string;
}

const accents: Palette = {
  trunk: "#5b3d30",
  deep: "var(--qm-accent-deep)",
  leaf: "var(--qm-accent-dark)",
  light: "var(--qm-accent-light)",
  bright: "var(--qm-accent-bright)",
};

const gold: Palette = {
  trunk: "#6e5a3a",
  deep: "color-mix(in srgb, var(--qm-prestige-gold-deep) 60%, #b8862e)",
  leaf: "color-mix(in srgb, var(--qm-prestige-gold) 55%, #e0b452)",
  light: "var(--qm-prestige-gold)",
  bright: "var(--qm-prestige-gold-highlight)",
};

/** Seeded spread of points on a disc, the same for every drawing. */
function spots(count: number, cx: number, cy: number, rx: number, ry: number): [number, number][] {
  return Array.from({ length: count }, (_, i) => {
    const angle = i * 2.399963;
    const r = Math.sqrt((i + 0.5) / count);
    return [cx + Math.cos(angle) * rx * r, cy + Math.sin(angle) * ry * r];
  });
}

function Trunk(props: { height: number; width: number; color: string; branches: number }) {
  const top = 104 - props.height;
  const lines: ReactNode[] = [];
  for (let i = 0; i < props.branches; i += 1) {
    const y = 104 - props.height * (0.45 + 0.14 * i);
    const side = i % 2 === 0 ? -1 : 1;
    const reach = 10 + props.height * 0.22;
    lines.push(
      <path
        key={i}
        d={`M60 ${y} q ${side * reach * 0.5} -4 ${side * reach} -${8 + i * 2}`}
        stroke={props.color}
        strokeWidth={Math.max(1.2, props.width * 0.35)}
        strokeLinecap="round"
        fill="none"
      />,
    );
  }
  return (
    <g>
      <path
        d={`M${60 - props.width / 2} 104 Q60 ${top + props.height * 0.4} 60 ${top} Q60 ${top + props.height * 0.4} ${60 + props.width / 2} 104 Z`}
        fill={props.color}
      />
      {lines}
    </g>
  );
}

/** The canopy of stage `i` (0 seedling … 6 gilded) in a world's style. */
function Canopy(props: { world: World; i: number; top: number; p: Palette }) {
  const { world, i, top, p } = props;
  const size = 9 + i * 6;
  const cy = top + size * 0.1;
  switch (world) {
    case "forest": {
      // A fir: stacked tiers from its tip down to just above the ground.
      const tiers = Math.min(5, 1 + Math.ceil(i / 1.5));
      const apex = top - size * 0.45;
      const bottom = 96 - i;
      const step = (bottom - apex) / tiers;
      return (
        <g>
          {Array.from({ length: tiers }, (_, k) => {
            const base = apex + step * (k + 1);
            const w = size * (0.4 + (0.6 * (k + 1)) / tiers);
            return (
              <path
                key={k}
                d={`M60 ${base - step * 1.6} L${60 + w} ${base} L${60 - w} ${base} Z`}
                fill={k % 2 === 0 ? p.leaf : p.deep}
                stroke={p.light}
                strokeOpacity={0.35}
                strokeWidth={0.8}
              />
            );
          })}
        </g>
      );
    }
    case "amber": {
      // An oak in autumn: wide clusters, a few leaves drifting down.
      const clusters = spots(3 + i * 2, 60, cy, size * 0.9, size * 0.55);
      return (
        <g>
          {clusters.map(([x, y], k) => (
            <circle
              key={k}
              cx={x}
              cy={y}
              r={size * 0.42}
              fill={k % 3 === 0 ? p.deep : k % 3 === 1 ? p.leaf : p.light}
              opacity={0.92}
            />
          ))}
          {i >= 2 &&
            spots(i, 60, cy + size * 1.1, size * 1.2, size * 0.3).map(([x, y], k) => (
              <ellipse
                key={`f${k}`}
                cx={x}
                cy={y}
                rx={2.2}
                ry={1.2}
                transform={`rotate(${k * 47} ${x} ${y})`}
                fill={p.bright}
                opacity={0.7}
              />
            ))}
        </g>
      );
    }
    case "pearl": {
      // A birch: a light crown of small round leaves and pearls of light.
      const leaves = spots(8 + i * 7, 60, cy, size * 0.75, size * 0.7);
      return (
        <g>
          {leaves.map(([x, y], k) => (
            <circle
              key={k}
              cx={x}
              cy={y}
              r={2.4 + (k % 3) * 0.8}
              fill={k % 4 === 0 ? p.bright : k % 2 === 0 ? p.light : p.leaf}
              opacity={0.85}
            />
          ))}
        </g>
      );
    }
    case "quill": {
      // An ink tree: feather leaves along the branches, drawn with a fine line.
      const leaves = spots(5 + i * 4, 60, cy, size * 0.85, size * 0.65);
      return (
        <g>
          {leaves.map(([x, y], k) => {
            const angle = ((x - 60) / Math.max(1, size)) * 50 - 20 + (k % 5) * 8;
            return (
              <g key={k} transform={`rotate(${angle} ${x} ${y})`}>
                <ellipse
                  cx={x}
                  cy={y}
                  rx={2.2}
                  ry={6.5}
                  fill={k % 3 === 0 ? p.bright : p.light}
                  opacity={0.85}
                />
                <line x1={x} y1={y - 6} x2={x} y2={y + 6} stroke={p.deep} strokeWidth={0.6} />
              </g>
            );
          })}
        </g>
      );
    }
    default: {
      // Mauve: a blossom tree, clusters of leaves with flowers opening.
      const clusters = spots(3 + i * 2, 60, cy, size * 0.85, size * 0.6);
      const blossoms = i >= 1 ? spots(2 + i * 3, 60, cy, size * 0.95, size * 0.7) : [];
      return (
        <g>
          {clusters.map(([x, y], k) => (
            <circle key={k} cx={x} cy={y} r={size * 0.36} fill={k % 2 === 0 ? p.leaf : p.deep} />
          ))}
          {blossoms.map(([x, y], k) => (
            <g key={`b${k}`}>
              {[0, 72, 144, 216, 288].map((turn) => (
                <ellipse
                  key={turn}
                  cx={x}
                  cy={y - 1.6}
                  rx={1.1}
                  ry={1.8}
                  transform={`rotate(${turn} ${x} ${y})`}
                  fill={p.bright}
                />
              ))}
              <circle cx={x} cy={y} r={0.8} fill={p.light} />
            </g>
          ))}
        </g>
      );
    }
  }
}

export function GoalTree(props: { stage: TreeStage; size?: number; world?: World }) {
  const { t } = useTranslation("budget");
  const { worldFor } = useTheme();
  const world = worldFor(props.world);
  const i = Math.max(0, treeStageIndex(props.stage));
  const golden = props.stage === "golden";
  const p = golden ? gold : accents;
  const size = props.size ?? 150;
  const trunkHeight = 16 + i * 11;
  const top = 104 - trunkHeight;
  return (
    <div
      className="qm-goal-tree"
      data-stage={props.stage}
      data-world={world}
      data-golden={golden ? "" : undefined}
      style={{ width: size, height: size, ["--qm-tree-glow" as string]: `${22 + 7 * i}%` }}
      role="img"
      aria-label={t(`goals.stages.${props.stage}`)}
    >
      <span className="qm-goal-tree__glow" aria-hidden="true" />
      <svg viewBox="0 0 120 120" width={size} height={size} aria-hidden="true">
        <ellipse cx="60" cy="106" rx={22 + i * 3} ry="5" fill={p.deep} opacity="0.55" />
        <Trunk
          height={trunkHeight}
          width={3 + i * 1.1}
          color={world === "pearl" ? "#d9d4cf" : p.trunk}
          branches={world === "quill" || world === "amber" ? Math.max(0, i - 1) : 0}
        />
        {world === "pearl" &&
          Array.from({ length: 2 + i }, (_, k) => (
            <rect
              key={k}
              x={59}
              y={100 - k * (trunkHeight / (3 + i))}
              width={2}
              height={1}
              fill="#4a4347"
            />
          ))}
        <Canopy world={world} i={i} top={top} p={p} />
      </svg>
      {i >= 5 &&
        fireflies.map(([left, top], k) => (
          <span
            key={k}
            className="qm-goal-tree__firefly"
            style={{ left: `${left}%`, top: `${top}%`, animationDelay: `${k * 0.7}s` }}
            aria-hidden="true"
          />
        ))}
    </div>
  );
}
