// The chart of hours per day: its scale, the smooth line through the points
// and which dates carry a label.

export interface Scale {
  top: number;
  step: number;
  lines: number[];
}

/** The axis for the largest point in hours: at least half an hour, whole steps. */
export function scaleFor(largestHours: number): Scale {
  const h = Math.max(0.5, Number.isFinite(largestHours) ? largestHours : 0);
  const step = h <= 1 ? 0.25 : h <= 3 ? 0.5 : h <= 6 ? 1 : 2;
  const count = Math.ceil(h / step - 1e-9);
  const lines = Array.from({ length: count + 1 }, (_, i) => i * step);
  return { top: count * step, step, lines };
}

export interface XY {
  x: number;
  y: number;
}

const round = (n: number) => Math.round(n * 100) / 100;

/**
 * Tangents of a monotone cubic through the points: at an inner point the
 * weighted harmonic mean of the neighbouring slopes (weights 2h1 + h0 and
 * h1 + 2h0), 0 where the slopes change sign or one side is flat; at the ends
 * the end intervals' slopes.
 */
export function monotoneTangents(points: readonly XY[]): number[] {
  const n = points.length;
  if (n < 2) return points.map(() => 0);
  const h: number[] = [];
  const s: number[] = [];
  points.slice(1).forEach((b, i) => {
    const a = points[i] ?? b;
    h.push(b.x - a.x);
    s.push((b.y - a.y) / (b.x - a.x));
  });
  return points.map((_, i) => {
    const s0 = s[i - 1] ?? 0;
    const s1 = s[i] ?? 0;
    if (i === 0) return s1;
    if (i === n - 1) return s0;
    if (s0 * s1 <= 0) return 0;
    const h0 = h[i - 1] ?? 0;
    const h1 = h[i] ?? 0;
    const w1 = 2 * h1 + h0;
    const w2 = h1 + 2 * h0;
    return (w1 + w2) / (w1 / s0 + w2 / s1);
  });
}

/** The SVG path of the curve: Bézier segments with control points a third of the way. */
export function monotonePath(points: readonly XY[]): string {
  const [first] = points;
  if (!first) return "";
  let d = `M${round(first.x)},${round(first.y)}`;
  const m = monotoneTangents(points);
  points.slice(1).forEach((b, i) => {
    const a = points[i] ?? b;
    const third = (b.x - a.x) / 3;
    d +=
      `C${round(a.x + third)},${round(a.y + (m[i] ?? 0) * third)} ` +
      `${round(b.x - third)},${round(b.y - (m[i + 1] ?? 0) * third)} ${round(b.x)},${round(b.y)}`;
  });
  return d;
}

/**
 * Indexes of the points that carry a date label: all of seven or fewer;
 * otherwise evenly spread, at least 2, at most `most` and one per 90 pixels.
 */
export function labelledPoints(count: number, width: number, most: number): number[] {
  if (count <= 7) return Array.from({ length: count }, (_, i) => i);
  const labels = Math.max(2, Math.min(most, Math.floor(width / 90)));
  const out = new Set<number>();
  for (let i = 0; i < labels; i += 1) out.add(Math.round((i * (count - 1)) / (labels - 1)));
  return [...out];
}

/**
 * The point nearest to a pointer `x` pixels into the chart, among points
 * `step` pixels apart from `left`, never past the last drawn one (today's).
 */
export function nearestPoint(x: number, left: number, step: number, last: number): number | null {
  if (last < 0) return null;
  if (!(step > 0)) return 0;
  return Math.min(last, Math.max(0, Math.round((x - left) / step)));
}
