// Hours per day of the chosen period, as a smooth line up to today.
import { Button, SegmentedControl, Select } from "@quillmoor/ui";
import { useEffect, useRef, useState } from "react";
import { labelledPoints, monotonePath, nearestPoint, scaleFor } from "../model/chart";
import { currentPeriod, lastDrawnPoint, pointsOf, type Range } from "../model/periods";
import type { StudyLogEntry } from "../model/types";
import type { LogWords } from "../useLogWords";

const height = 190;
const margin = { top: 12, right: 8, bottom: 22, left: 44 };
const ranges: readonly Range[] = ["week", "month", "year"];
const allSubjects = "__all__";

function useWidth() {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(480);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setWidth(Math.max(240, Math.floor(entry.contentRect.width)));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { ref, width };
}

export function HoursChart(props: {
  words: LogWords;
  entries: readonly StudyLogEntry[];
  subjects: readonly string[];
  today: string;
  range: Range;
  subject: string | null;
  onRange: (range: Range) => void;
  onSubject: (subject: string | null) => void;
}) {
  const { words, range, today } = props;
  const { t, duration, dateText } = words;
  const { ref, width } = useWidth();
  const [showData, setShowData] = useState(false);
  const [pointed, setPointed] = useState<number | null>(null);
  const period = currentPeriod(range, today);
  const points = pointsOf(props.entries, range, period, props.subject);
  const last = Math.min(points.length - 1, lastDrawnPoint(range, period, today));
  const scale = scaleFor(Math.max(0, ...points.map((p) => p.seconds)) / 3600);
  const inner = { w: width - margin.left - margin.right, h: height - margin.top - margin.bottom };
  const x = (i: number) =>
    margin.left + (points.length > 1 ? (i * inner.w) / (points.length - 1) : 0);
  const y = (seconds: number) => margin.top + inner.h - (seconds / 3600 / scale.top) * inner.h;
  const drawn = points.slice(0, last + 1).map((p, i) => ({ x: x(i), y: y(p.seconds) }));
  const line = monotonePath(drawn);
  const base = y(0);
  const area =
    drawn.length > 1
      ? `${line}L${drawn[drawn.length - 1]?.x ?? 0},${base}L${margin.left},${base}Z`
      : "";
  const labelOf = (date: string) =>
    range === "week"
      ? dateText(date, { weekday: "short" })
      : range === "year"
        ? dateText(date, { month: "short" })
        : dateText(date, { day: "numeric", month: "short" });
  const total = points.reduce((sum, p) => sum + p.seconds * (range === "year" ? 7 : 1), 0);
  const summary = t("chart.summary", {
    total: duration(total),
    from: dateText(period.from, { day: "numeric", month: "short" }),
    to: dateText(period.to, { day: "numeric", month: "short" }),
  });
  const today_ = drawn[last];
  const step = points.length > 1 ? inner.w / (points.length - 1) : 0;
  const labels = labelledPoints(points.length, width, range === "year" ? 12 : 6);
  const lastLabel = labels[labels.length - 1];
  const pointer = pointed === null ? null : { at: drawn[pointed], point: points[pointed] };
  const pointerText = (point: { date: string; seconds: number }) =>
    range === "year"
      ? [
          t("chart.weekOf", { date: dateText(point.date, { day: "numeric", month: "short" }) }),
          t("chart.aDay", { time: duration(point.seconds) }),
        ]
      : [
          dateText(point.date, { weekday: "short", day: "numeric", month: "short" }),
          duration(point.seconds),
        ];
  return (
    <section
      className="qm-study-log-card qm-study-log-chart"
      aria-labelledby="qm-study-log-chart"
      data-tour="chart"
    >
      <div className="qm-study-log-chart__head">
        <h2 id="qm-study-log-chart" className="qm-study-log-card__title">
          {t("chart.title")}
        </h2>
        {props.subjects.length > 1 && (
          <Select
            aria-label={t("chart.subject")}
            value={props.subject ?? allSubjects}
            onValueChange={(value) => props.onSubject(value === allSubjects ? null : value)}
            options={[
              { value: allSubjects, label: t("chart.allSubjects") },
              ...props.subjects.map((s) => ({ value: s, label: s })),
            ]}
          />
        )}
        <SegmentedControl
          label={t("chart.range")}
          value={range}
          onValueChange={(value) => props.onRange(value as Range)}
          options={ranges.map((r) => ({ value: r, label: t(`chart.ranges.${r}`) }))}
        />
      </div>
      <div ref={ref} className="qm-study-log-chart__plot">
        <svg
          width={width}
          height={height}
          role="img"
          aria-label={summary}
          onPointerMove={(event) => {
            const box = event.currentTarget.getBoundingClientRect();
            setPointed(nearestPoint(event.clientX - box.left, margin.left, step, last));
          }}
          onPointerLeave={() => setPointed(null)}
        >
          <defs>
            <linearGradient id="qm-study-log-wash" x1="0" x2="0" y1="0" y2="1">
              <stop offset="0%" stopColor="currentColor" stopOpacity="0.25" />
              <stop offset="100%" stopColor="currentColor" stopOpacity="0" />
            </linearGradient>
          </defs>
          {scale.lines.map((hours) => (
            <g key={hours} className="qm-study-log-chart__grid">
              <line
                x1={margin.left}
                x2={width - margin.right}
                y1={y(hours * 3600)}
                y2={y(hours * 3600)}
                strokeDasharray={hours === 0 ? undefined : "3 3"}
              />
              <text x={margin.left - 6} y={y(hours * 3600) + 4} textAnchor="end" fontSize="11">
                {t("chart.hours", { hours })}
              </text>
            </g>
          ))}
          {labels.map((i) => {
            const point = points[i];
            // The last label ends at the edge rather than running over it.
            const end = i === lastLabel && points.length > 1;
            return point ? (
              <text
                key={i}
                x={end ? width - 1 : x(i)}
                y={height - 6}
                textAnchor={end ? "end" : "middle"}
                fontSize="11"
                className="qm-study-log-chart__label"
              >
                {labelOf(point.date)}
              </text>
            ) : null;
          })}
          {area && (
            <path d={area} fill="url(#qm-study-log-wash)" className="qm-study-log-chart__area" />
          )}
          <path d={line} fill="none" className="qm-study-log-chart__line" strokeWidth="2" />
          {today_ && (
            <circle cx={today_.x} cy={today_.y} r="4" className="qm-study-log-chart__today" />
          )}
          {pointer?.at && (
            <g className="qm-study-log-chart__pointer">
              <line x1={pointer.at.x} x2={pointer.at.x} y1={margin.top} y2={base} />
              <circle cx={pointer.at.x} cy={pointer.at.y} r="4" />
            </g>
          )}
        </svg>
        {pointer?.at && pointer.point && (
          <div
            className="qm-study-log-chart__tip"
            aria-hidden="true"
            data-side={
              pointer.at.x < width / 4 ? "start" : pointer.at.x > (width * 3) / 4 ? "end" : "middle"
            }
            style={{ left: pointer.at.x, top: Math.max(0, pointer.at.y - 8) }}
          >
            {pointerText(pointer.point).map((line) => (
              <span key={line}>{line}</span>
            ))}
          </div>
        )}
      </div>
      <Button
        variant="ghost"
        size="sm"
        aria-expanded={showData}
        onClick={() => setShowData(!showData)}
      >
        {showData ? t("chart.hideData") : t("chart.showData")}
      </Button>
      {showData && (
        <table className="qm-study-log-table">
          <caption>{summary}</caption>
          <thead>
            <tr>
              <th scope="col">{range === "year" ? t("chart.week") : t("chart.day")}</th>
              <th scope="col">
                {range === "year" ? t("chart.averagePerDay") : t("chart.timeStudied")}
              </th>
            </tr>
          </thead>
          <tbody>
            {points
              .filter((p) => p.seconds > 0)
              .map((p) => (
                <tr key={p.date}>
                  <td>{dateText(p.date, { weekday: "short", day: "numeric", month: "short" })}</td>
                  <td>{duration(p.seconds)}</td>
                </tr>
              ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
