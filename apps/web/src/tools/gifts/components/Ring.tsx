import { useState } from "react";
import { useTranslation } from "react-i18next";
import { ring, ringCentre, ringParts, ringSegments } from "../model/rules";
import type { OccasionBudget, RingPartKey } from "../model/rules";
import type { Money } from "../useGifts";

const shades: Record<RingPartKey, string> = {
  spent: "var(--qm-accent-bright)",
  planned: "var(--qm-accent-light)",
  left: "var(--qm-accent-dark)",
};

const labelKeys: Record<RingPartKey, string> = {
  spent: "side.spent",
  planned: "side.planned",
  left: "side.left",
};

/** An occasion's budget as a ring: spent, planned and what is left. */
export function BudgetRing(props: { budget: OccasionBudget; money: Money }) {
  const { t } = useTranslation("gifts");
  const [pointed, setPointed] = useState<RingPartKey | null>(null);
  const segments = ringSegments(props.budget);
  const parts = ringParts(props.budget);
  const sum = parts.reduce((s, p) => s + p.value, 0);
  const circumference = 2 * Math.PI * ring.radius;
  const centre = ringCentre(props.budget);
  const shown = pointed ? parts.find((p) => p.key === pointed) : undefined;

  return (
    <div className="qm-gifts-ring">
      <svg viewBox="0 0 200 200" role="img" aria-labelledby="qm-gifts-ring-centre">
        <circle
          cx="100"
          cy="100"
          r={ring.radius}
          fill="none"
          className="qm-gifts-ring__track"
          strokeWidth={ring.track}
        />
        {segments.map((s) => (
          <circle
            key={s.key}
            cx="100"
            cy="100"
            r={ring.radius}
            fill="none"
            stroke={shades[s.key]}
            strokeWidth={pointed === s.key ? 28 : 20}
            strokeDasharray={`${s.length} ${circumference - s.length}`}
            strokeDashoffset={-s.start}
            transform="rotate(-90 100 100)"
            opacity={pointed && pointed !== s.key ? 0.3 : 1}
            data-part={s.key}
            onPointerEnter={() => setPointed(s.key)}
            onPointerLeave={() => setPointed(null)}
          />
        ))}
      </svg>
      <div className="qm-gifts-ring__centre" id="qm-gifts-ring-centre" aria-live="polite">
        {shown ? (
          <>
            <span>{t(labelKeys[shown.key])}</span>
            <strong>{props.money.format(shown.value)}</strong>
            <span>
              {t("side.share", { percent: sum > 0 ? Math.round((shown.value / sum) * 100) : 0 })}
            </span>
          </>
        ) : (
          <>
            <span>{t(centre.label === "left" ? "side.left" : "side.inTotal")}</span>
            <strong>{props.money.format(centre.cents)}</strong>
          </>
        )}
      </div>
    </div>
  );
}

/** The small ring of the overview: how many gifts for people are past the idea. */
export function ProgressRing(props: { done: number; total: number; label: string }) {
  const r = 16;
  const c = 2 * Math.PI * r;
  const share = props.total > 0 ? props.done / props.total : 0;
  return (
    <svg className="qm-gifts-progress-ring" viewBox="0 0 40 40" role="img" aria-label={props.label}>
      <circle cx="20" cy="20" r={r} fill="none" className="qm-gifts-ring__track" strokeWidth="5" />
      <circle
        cx="20"
        cy="20"
        r={r}
        fill="none"
        stroke="var(--qm-accent-bright)"
        strokeWidth="5"
        strokeLinecap={share > 0 ? "round" : "butt"}
        strokeDasharray={`${share * c} ${c}`}
        transform="rotate(-90 20 20)"
      />
    </svg>
  );
}
