import { Card, Input } from "@quillmoor/ui";
import { Cake, CalendarHeart } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import {
  budgetCardOccasion,
  occasionBudget,
  occasionOrder,
  readPrice,
  ringParts,
} from "../model/rules";
import type { ComingUp } from "../model/rules";
import type { GiftBoard } from "../model/types";
import type { GiftWrites, Money } from "../useGifts";
import { BudgetRing } from "./Ring";

export function WhenText(props: { inDays: number }) {
  const { t } = useTranslation("gifts");
  return <>{props.inDays === 0 ? t("side.today") : t("side.inDays", { count: props.inDays })}</>;
}

export function ComingUpList(props: { entries: readonly ComingUp[]; withOpen?: boolean }) {
  const { t } = useTranslation("gifts");
  if (props.entries.length === 0) return <p className="qm-gifts-empty">{t("side.nothing")}</p>;
  return (
    <ul className="qm-gifts-coming">
      {props.entries.map((entry) => (
        <li key={`${entry.kind}-${entry.id}`} className="qm-gifts-coming__entry">
          {entry.kind === "birthday" ? (
            <Cake size={16} aria-label={t("side.birthday")} />
          ) : (
            <CalendarHeart size={16} aria-label={t("side.occasion")} />
          )}
          <span className="qm-gifts-coming__name qm-gifts-secret">{entry.name}</span>
          <span className="qm-gifts-coming__when">
            <WhenText inDays={entry.inDays} />
            {props.withOpen && entry.open > 0 && ` · ${t("widget.open", { count: entry.open })}`}
          </span>
        </li>
      ))}
    </ul>
  );
}

export function SidePanel(props: {
  board: GiftBoard;
  comingUp: readonly ComingUp[];
  writes: GiftWrites;
  money: Money;
}) {
  const { t } = useTranslation("gifts");
  return (
    <aside className="qm-gifts-side" data-tour="side">
      <Card className="qm-gifts-card" padding="compact" lift>
        <h2 className="qm-gifts-card__heading">{t("side.comingUp")}</h2>
        <ComingUpList entries={props.comingUp.slice(0, 5)} />
      </Card>
      {props.board.occasions.length > 0 && (
        <BudgetCard board={props.board} writes={props.writes} money={props.money} />
      )}
    </aside>
  );
}

function BudgetCard(props: { board: GiftBoard; writes: GiftWrites; money: Money }) {
  const { t } = useTranslation("gifts");
  const { board } = props;
  const ordered = occasionOrder(board.occasions, board.today);
  const [chosen, setChosen] = useState<string | null>(null);
  const occasion =
    ordered.find((o) => o.id === chosen) ?? budgetCardOccasion(board.occasions, board.today);
  const [budget, setBudget] = useState("");
  if (!occasion) return null;
  const figures = occasionBudget(occasion, board.gifts);
  const read = readPrice(budget);
  const parts = ringParts(figures);
  const legend = [
    ...(figures.budget !== null ? [{ key: "total", value: figures.budget }] : []),
    ...parts,
  ];
  return (
    <Card className="qm-gifts-card" padding="compact" lift>
      <h2 className="qm-gifts-card__heading">{t("side.budget")}</h2>
      <label className="qm-gifts-budget__choice">
        <span>{t("side.budgetFor")}</span>
        <select
          className="qm-select"
          value={occasion.id}
          onChange={(event) => {
            setChosen(event.target.value);
            setBudget("");
          }}
        >
          {ordered.map((o) => (
            <option key={o.id} value={o.id}>
              {o.name}
            </option>
          ))}
        </select>
      </label>
      {figures.budget === null && (
        <>
          <Input
            aria-label={t("side.setBudget")}
            placeholder={t("side.setBudget")}
            inputMode="decimal"
            value={budget}
            aria-invalid={!read.ok || undefined}
            onChange={(event) => setBudget(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Enter") return;
              event.preventDefault();
              if (!read.ok || read.cents === null) return;
              void props.writes.update("occasions", occasion.id, { budget_cents: read.cents });
              setBudget("");
            }}
          />
          {!read.ok && (
            <p className="qm-gifts-invalid" role="alert">
              {t("invalid.amount")}
            </p>
          )}
        </>
      )}
      <BudgetRing budget={figures} money={props.money} />
      <dl className="qm-gifts-legend">
        {legend.map((entry) => (
          <div key={entry.key} data-part={entry.key}>
            <dt>{t(`side.${entry.key}`)}</dt>
            <dd>{props.money.format(entry.value)}</dd>
          </div>
        ))}
      </dl>
    </Card>
  );
}
