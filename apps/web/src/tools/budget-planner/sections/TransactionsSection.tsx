// "Transactions": the period's bookings, filtered by the address, grouped by
// day in a list that draws only the rows in view.
import { Button, Card, Field, Input, Select } from "@quillmoor/ui";
import { useLocation, useNavigate, useSearch } from "@tanstack/react-router";
import { Plus, Repeat } from "lucide-react";
import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useBudget } from "../context";
import { PeriodPicker } from "../components/PeriodPicker";
import { KindIcon, WaitingMark } from "../components/icons";
import { transactionsSearch } from "../model/period";
import {
  filterTransactions,
  groupByDay,
  hasFilters,
  isMoneyIn,
  listTotals,
  lookups,
  targetName,
  withKind,
  type ListFilters,
  type TargetNames,
} from "../model/transactions";
import { transactionKinds, type TransactionKind, type TransactionRecord } from "../model/types";

const all = "all";
export const headingHeight = 40;
export const rowHeight = 64;

type Item =
  { type: "day"; day: string; top: number } | { type: "row"; row: TransactionRecord; top: number };

/** The rows of a list as positioned items: a heading per day, then its bookings. */
export function layoutItems(rows: readonly TransactionRecord[]): { items: Item[]; height: number } {
  const items: Item[] = [];
  let top = 0;
  for (const group of groupByDay(rows)) {
    items.push({ type: "day", day: group.day, top });
    top += headingHeight;
    for (const row of group.rows) {
      items.push({ type: "row", row, top });
      top += rowHeight;
    }
  }
  return { items, height: top };
}

/** The items that touch [from, to), found by halving. */
export function itemsInView(items: readonly Item[], from: number, to: number): Item[] {
  let low = 0;
  let high = items.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    const item = items[mid] as Item;
    const bottom = item.top + (item.type === "day" ? headingHeight : rowHeight);
    if (bottom <= from) low = mid + 1;
    else high = mid;
  }
  const shown: Item[] = [];
  for (let i = Math.max(0, low - 1); i < items.length; i += 1) {
    const item = items[i] as Item;
    if (item.top >= to) break;
    shown.push(item);
  }
  return shown;
}

export default function TransactionsSection() {
  const { t } = useTranslation("budget");
  const { data, overview, money, openEditor } = useBudget();
  const search = transactionsSearch(useSearch({ strict: false }));
  const navigate = useNavigate();
  const pathname = useLocation().pathname;
  const filters: ListFilters = { q: search.q, kind: search.kind, category: search.category };
  const names: TargetNames = {
    savings: t("kinds.savings"),
    debtPayment: t("kinds.debt_payment"),
    uncategorized: t("uncategorized"),
  };
  const by = useMemo(
    () => lookups(data.categories, data.goals, data.debts),
    [data.categories, data.goals, data.debts],
  );
  const rows = useMemo(
    () => filterTransactions(data.transactions, overview.range, filters, by, names),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [data.transactions, overview.range, filters.q, filters.kind, filters.category, by, t],
  );
  const totals = useMemo(() => listTotals(rows), [rows]);
  const setFilters = (next: ListFilters) =>
    void navigate({
      to: pathname,
      replace: true,
      search: ((before: Record<string, unknown>) => {
        const kept: Record<string, unknown> = { ...before };
        delete kept.q;
        delete kept.kind;
        delete kept.category;
        if (next.q) kept.q = next.q.slice(0, 120);
        if (next.kind) kept.kind = next.kind;
        if (next.category) kept.category = next.category;
        return kept;
      }) as never,
    });
  const categoryKinds =
    filters.kind === "income"
      ? ["income"]
      : filters.kind === "expense"
        ? ["expense"]
        : ["expense", "income"];
  const categoryOptions = [
    { value: all, label: t("transactions.allCategories") },
    { value: "none", label: t("uncategorized") },
    ...data.categories
      .filter((c) => categoryKinds.includes(c.kind))
      .map((c) => ({ value: c.id, label: `${c.name} · ${t(`kinds.${c.kind}`)}` })),
  ];

  return (
    <div className="qm-budget-stack">
      <Card className="qm-budget-card">
        <div className="qm-budget-list-head">
          <div>
            <h2 className="qm-budget-card-title">
              {t("transactions.count", { count: rows.length })}
            </h2>
            <p className="qm-budget-totals">
              {t("transactions.totals", { in: money(totals.inCents), out: money(totals.outCents) })}
            </p>
          </div>
          <PeriodPicker />
        </div>
        <div className="qm-budget-filters">
          <Field label={t("transactions.search")}>
            <Input
              type="search"
              value={filters.q ?? ""}
              placeholder={t("transactions.searchPlaceholder")}
              onChange={(e) => setFilters({ ...filters, q: e.target.value || undefined })}
            />
          </Field>
          <Field label={t("transactions.type")}>
            <Select
              value={filters.kind ?? all}
              onValueChange={(v) =>
                setFilters(withKind(filters, v === all ? undefined : (v as TransactionKind)))
              }
              options={[
                { value: all, label: t("transactions.allTypes") },
                ...transactionKinds.map((k) => ({ value: k, label: t(`kinds.${k}`) })),
              ]}
            />
          </Field>
          <Field label={t("transactions.category")}>
            <Select
              value={filters.category ?? all}
              onValueChange={(v) => setFilters({ ...filters, category: v === all ? undefined : v })}
              options={categoryOptions}
            />
          </Field>
          {hasFilters(filters) && (
            <Button variant="quiet" onClick={() => setFilters({})}>
              {t("transactions.clear")}
            </Button>
          )}
        </div>
        {rows.length === 0 ? (
          <div className="qm-budget-empty">
            <p>{t(hasFilters(filters) ? "transactions.noMatch" : "transactions.empty")}</p>
            {!hasFilters(filters) && (
              <Button onClick={() => openEditor({ kind: "transaction" })}>
                <Plus size={16} aria-hidden="true" />
                {t("transactions.new")}
              </Button>
            )}
          </div>
        ) : (
          <BookingList rows={rows} by={by} names={names} />
        )}
      </Card>
    </div>
  );
}

export function BookingList(props: {
  rows: TransactionRecord[];
  by: ReturnType<typeof lookups>;
  names: TargetNames;
}) {
  const { t } = useTranslation("budget");
  const { date } = useBudget();
  const scroller = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 720 });
  const { items, height } = useMemo(() => layoutItems(props.rows), [props.rows]);
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const update = () => setView({ top: element.scrollTop, height: element.clientHeight || 720 });
    update();
    element.addEventListener("scroll", update, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    observer?.observe(element);
    return () => {
      element.removeEventListener("scroll", update);
      observer?.disconnect();
    };
  }, []);
  // A screen above and below, so a quick scroll does not show gaps.
  const shown = itemsInView(items, view.top - view.height, view.top + 2 * view.height);
  return (
    <div
      className="qm-budget-list"
      ref={scroller}
      role="list"
      aria-label={t("sections.transactions")}
    >
      <div style={{ height, position: "relative" }}>
        {shown.map((item) =>
          item.type === "day" ? (
            <div
              key={`day-${item.day}`}
              role="listitem"
              className="qm-budget-day"
              style={{ top: item.top, height: headingHeight }}
              aria-label={date(item.day, {
                weekday: "long",
                day: "numeric",
                month: "long",
                year: "numeric",
              })}
            >
              <span aria-hidden="true">
                {date(item.day, { weekday: "short", day: "numeric", month: "long" })}
              </span>
            </div>
          ) : (
            <div
              key={item.row.id}
              role="listitem"
              className="qm-budget-slot"
              style={{ top: item.top, height: rowHeight }}
            >
              <BookingRow row={item.row} by={props.by} names={props.names} />
            </div>
          ),
        )}
      </div>
    </div>
  );
}

export function BookingRow(props: {
  row: TransactionRecord;
  by: ReturnType<typeof lookups>;
  names: TargetNames;
}) {
  const { t } = useTranslation("budget");
  const { money, date, openEditor } = useBudget();
  const { row } = props;
  const amount = `${isMoneyIn(row) ? "+" : "\u2212"}${money(row.amount.amount_cents)}`;
  const day = date(row.booked_on);
  const kindLabel =
    row.kind === "savings" && row.is_withdrawal ? t("kinds.withdrawal") : t(`kinds.${row.kind}`);
  const meta = [day, targetName(row, props.by, props.names), kindLabel];
  if (row.recurring_rule_id) meta.push(t("transactions.recurring"));
  // The row reads as text; one button over the whole of it opens the editor
  // and carries the short label, so the visible words are not read twice.
  return (
    <div className="qm-budget-booking" data-id={row.id}>
      <button
        type="button"
        className="qm-budget-booking__open"
        aria-label={t("transactions.rowLabel", { description: row.description, amount, date: day })}
        onClick={() => openEditor({ kind: "transaction", row })}
      />
      <KindIcon kind={row.kind} />
      <span className="qm-budget-booking__text">
        <span className="qm-budget-booking__title">{row.description}</span>
        <span className="qm-budget-booking__meta">
          {meta.join(" · ")}
          {row.recurring_rule_id && <Repeat size={12} aria-hidden="true" />}
        </span>
      </span>
      <WaitingMark id={row.id} />
      <span className="qm-budget-booking__amount" data-in={isMoneyIn(row) ? "" : undefined}>
        {amount}
      </span>
    </div>
  );
}
