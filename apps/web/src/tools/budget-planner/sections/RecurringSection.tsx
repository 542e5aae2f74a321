// "Recurring Bills": what falls due in the period, and the rules themselves.
import { Button, Card, CardHeading, IconButton, Switch, Tooltip } from "@quillmoor/ui";
import { Check, Pause, Pencil, Play, Plus } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import { useDueActions } from "../components/dueActions";
import { KindIcon, WaitingMark } from "../components/icons";
import { PeriodPicker } from "../components/PeriodPicker";
import { projectRule } from "../model/domain";
import { nextDue, nextMarkedItem, type DueItem } from "../model/schedule";
import type { RuleRecord } from "../model/types";

const longDate: Intl.DateTimeFormatOptions = { weekday: "long", day: "numeric", month: "long" };
const fullDate: Intl.DateTimeFormatOptions = { day: "numeric", month: "long", year: "numeric" };

export default function RecurringSection() {
  return (
    <div className="qm-budget-stack">
      <DueCard />
      <RulesCard />
    </div>
  );
}

function DueCard() {
  const { t } = useTranslation("budget");
  const { data, overview, money } = useBudget();
  const s = overview.scheduled;
  const rules = new Map(data.rules.map((r) => [r.id, r]));
  const next = nextMarkedItem(s.items);
  const figures = [
    ["notYetPaid", s.notYetPaidCents],
    ["notYetReceived", s.notYetReceivedCents],
  ] as const;
  return (
    <Card className="qm-budget-card" aria-labelledby="qm-budget-due">
      <div className="qm-budget-list-head">
        <CardHeading
          id="qm-budget-due"
          title={t("recurring.dueTitle")}
          eyebrow={t("recurring.dueEyebrow")}
          level={2}
        />
        <PeriodPicker />
      </div>
      <dl className="qm-budget-figures">
        {figures.map(([key, cents]) => (
          <div key={key}>
            <dt>{t(`recurring.${key}`)}</dt>
            <dd>{money(cents)}</dd>
          </div>
        ))}
        <div>
          <dt>{t("recurring.open")}</dt>
          <dd>{s.openCount}</dd>
        </div>
        <div>
          <dt>{t("recurring.paid")}</dt>
          <dd>{s.paidCount}</dd>
        </div>
      </dl>
      {s.items.length === 0 ? (
        <p className="qm-budget-empty">{t("recurring.noneDue")}</p>
      ) : (
        <ul className="qm-budget-rows">
          {s.items.map((item) => {
            const rule = rules.get(item.ruleId);
            return rule ? (
              <DueRow
                key={`${item.ruleId}|${item.occurrenceDate}`}
                item={item}
                rule={rule}
                next={item === next}
              />
            ) : null;
          })}
        </ul>
      )}
    </Card>
  );
}

export function DueRow(props: { item: DueItem; rule: RuleRecord; next: boolean }) {
  const { t } = useTranslation("budget");
  const { today, money, date, openEditor } = useBudget();
  const { item, rule } = props;
  const name = rule.description;
  const income = rule.kind === "income";
  const when = date(item.occurrenceDate, longDate);
  const overdue = item.status === "open" && item.occurrenceDate < today && !rule.auto_book;
  const differs =
    item.status === "paid" && item.paidCents !== null && item.paidCents !== item.plannedCents;

  const due = useDueActions();
  const markPaid = () => due.markPaid(item, rule);
  const openAgain = () => due.openAgain(item, rule);

  return (
    <li
      className="qm-budget-due"
      data-status={item.status}
      data-next={props.next ? "" : undefined}
      data-date={item.occurrenceDate}
    >
      <span className="qm-budget-due__date" aria-hidden="true">
        <strong>{item.occurrenceDate.slice(8, 10)}</strong>
        <small>{date(item.occurrenceDate, { month: "short" })}</small>
      </span>
      <span className="qm-budget-due__name" data-paused={item.status === "paused" ? "" : undefined}>
        {props.next && (
          <span className="qm-budget-due__dot" aria-label={t("recurring.next")} role="img" />
        )}
        {name}
        <span className="visually-hidden">, {when}</span>
      </span>
      <span className="qm-budget-due__amount">
        {differs ? (
          <>
            <s>{money(item.plannedCents)}</s> {money(item.paidCents ?? 0)}
          </>
        ) : (
          money(item.plannedCents)
        )}
      </span>
      <span className="qm-budget-due__state">
        {overdue && <span className="qm-budget-attention">{t("recurring.overdue")}</span>}
        {rule.auto_book && (
          <span className="qm-budget-hint">
            {t(
              item.status === "open" && rule.active && item.occurrenceDate <= today
                ? "recurring.bookingAutomatically"
                : "recurring.booksAutomatically",
            )}
          </span>
        )}
        <WaitingMark id={item.transactionId} />
        {item.status === "open" && (
          <>
            <IconButton
              size="sm"
              variant="plain"
              label={t("recurring.otherAmount", { name })}
              icon={<Pencil size={14} aria-hidden="true" />}
              onClick={() => openEditor({ kind: "markPaid", rule, date: item.occurrenceDate })}
            />
            <Button
              size="sm"
              variant="quiet"
              aria-label={t(income ? "recurring.markReceivedLabel" : "recurring.markPaidLabel", {
                name,
                date: when,
              })}
              onClick={markPaid}
            >
              {t(income ? "recurring.markReceived" : "recurring.markPaid")}
            </Button>
          </>
        )}
        {item.status === "paid" && (
          <>
            <span className="qm-budget-badge" data-tone="done">
              {t(income ? "recurring.received" : "recurring.paid")}
            </span>
            <IconButton
              size="sm"
              variant="plain"
              label={t("recurring.openAgain", { name, date: when })}
              icon={<Check size={14} aria-hidden="true" />}
              onClick={openAgain}
            />
          </>
        )}
        {item.status === "paused" && (
          <span className="qm-budget-badge">{t("recurring.paused")}</span>
        )}
      </span>
    </li>
  );
}

function RulesCard() {
  const { t } = useTranslation("budget");
  const { data, openEditor } = useBudget();
  const add = (
    <Button variant="quiet" onClick={() => openEditor({ kind: "rule" })}>
      <Plus size={16} aria-hidden="true" />
      {t("recurring.add")}
    </Button>
  );
  return (
    <Card className="qm-budget-card" aria-labelledby="qm-budget-rules">
      <CardHeading
        id="qm-budget-rules"
        title={t("recurring.rulesTitle")}
        eyebrow={t("recurring.rulesCount", { count: data.rules.length })}
        level={2}
        action={add}
      />
      {data.rules.length === 0 ? (
        <p className="qm-budget-empty">{t("recurring.empty")}</p>
      ) : (
        <ul className="qm-budget-rule-list">
          {data.rules.map((rule) => (
            <RuleCard key={rule.id} rule={rule} />
          ))}
        </ul>
      )}
    </Card>
  );
}

function RuleCard({ rule }: { rule: RuleRecord }) {
  const { t } = useTranslation("budget");
  const { data, today, money, date, openEditor, actions } = useBudget();
  const name = rule.description;
  const ended = rule.ends_on !== null && rule.ends_on < today;
  const next = nextDue(projectRule(rule), data.domain.transactions, today);
  const frequencyText =
    rule.frequency === "weekly"
      ? t("recurring.weekly")
      : rule.frequency === "monthly"
        ? t("recurring.monthlyOn", { day: Number(rule.starts_on.slice(8, 10)) })
        : t("recurring.yearlyOn", {
            date: date(rule.starts_on, { day: "numeric", month: "long" }),
          });
  return (
    <li
      className="qm-budget-rule"
      data-dimmed={!rule.active || ended ? "" : undefined}
      data-id={rule.id}
    >
      <div className="qm-budget-rule__head">
        <KindIcon kind={rule.kind} />
        <strong>{name}</strong>
        {!rule.active && <span className="qm-budget-badge">{t("recurring.paused")}</span>}
        {ended && <span className="qm-budget-badge">{t("recurring.ended")}</span>}
        <WaitingMark id={rule.id} />
      </div>
      <p className="qm-budget-rule__line">
        {money(rule.amount.amount_cents)} · {frequencyText}
      </p>
      <p className="qm-budget-hint">
        {next
          ? t("recurring.nextDue", { date: date(next.date, fullDate) })
          : t("recurring.noneAhead")}
      </p>
      <div className="qm-budget-rule__actions">
        <IconButton
          size="sm"
          variant="plain"
          label={t(rule.active ? "recurring.pause" : "recurring.resume", { name })}
          icon={
            rule.active ? (
              <Pause size={14} aria-hidden="true" />
            ) : (
              <Play size={14} aria-hidden="true" />
            )
          }
          onClick={() => void actions.quickSaveRule(rule, { active: !rule.active })}
        />
        <IconButton
          size="sm"
          variant="plain"
          label={t("recurring.edit", { name })}
          icon={<Pencil size={14} aria-hidden="true" />}
          onClick={() => openEditor({ kind: "rule", row: rule })}
        />
        <Tooltip content={t("recurring.autoBookTip")}>
          <span>
            <Switch
              label={t("recurring.autoBook")}
              checked={rule.auto_book}
              onCheckedChange={(on) => void actions.quickSaveRule(rule, { auto_book: on })}
            />
          </span>
        </Tooltip>
      </div>
      {rule.auto_book && rule.auto_book_from && (
        <p className="qm-budget-hint">
          {t("recurring.autoBookSince", { date: date(rule.auto_book_from, fullDate) })}
        </p>
      )}
    </li>
  );
}
