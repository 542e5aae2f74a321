// "Monthly budget": what a category may cost from a month on, or in that
// month only.
import { Button, Checkbox, Field, IconButton, Select } from "@quillmoor/ui";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { formatAmountInput, readAmountInput } from "../../../core/money/money";
import { addMonths, monthKeyOf } from "../../../core/time/localDate";
import { useBudget, type EditorRequest } from "../context";
import { budgetRowsOf, monthBudget } from "../model/budgets";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";

export function BudgetEditor(props: {
  request: Extract<EditorRequest, { kind: "budget" }>;
  onClose: () => void;
}) {
  const { t } = useTranslation("budget");
  const { data, selection, today, locale, money, monthLabel, actions } = useBudget();
  const requested = props.request.categoryId;
  const [categoryId, setCategoryId] = useState(requested ?? "");
  const [month, setMonth] = useState(
    props.request.month ?? (selection.mode === "month" ? selection.month : monthKeyOf(today)),
  );
  const baseOf = (id: string, m: string) => monthBudget(data.domain, id, m).baseCents;
  const [amount, setAmount] = useState(() =>
    requested ? formatAmountInput(baseOf(requested, month), locale) : "",
  );
  const [following, setFollowing] = useState(true);
  const [tried, setTried] = useState(false);

  const categories = data.categories.filter(
    (c) => c.kind === "expense" && (!c.archived || c.id === requested),
  );
  const category = data.categories.find((c) => c.id === categoryId);
  const budget = categoryId ? monthBudget(data.domain, categoryId, month) : null;
  const rows = categoryId
    ? budgetRowsOf(data, categoryId, month)
    : { version: null, override: null };
  const amountProblem = amountError(amount, true);
  const longMonth = monthLabel(month);

  const choose = (id: string) => {
    setCategoryId(id);
    const base = baseOf(id, month);
    setAmount(base === 0 ? "" : formatAmountInput(base, locale));
  };

  const submit = () => {
    setTried(true);
    const read = readAmountInput(amount, true);
    if (!category || !read.ok) return;
    const common = {
      categoryId: category.id,
      month,
      amountCents: read.cents,
      category: category.name,
      monthLabel: longMonth,
      amountText: money(read.cents),
    };
    void actions.saveBudget(
      following
        ? {
            ...common,
            scope: "version",
            id: rows.version?.id ?? actions.newId(),
            overrideId: rows.override?.id ?? null,
          }
        : {
            ...common,
            scope: "override",
            id: rows.override?.id ?? actions.newId(),
            overrideId: null,
          },
    );
    props.onClose();
  };

  const remove = (scope: "version" | "override", id: string) => {
    if (!category) return;
    void actions.deleteBudget(scope, id, category.name, longMonth);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t("budgets.editorTitle")}
      description={t("budgets.editorDescription")}
      onSubmit={submit}
      onClose={props.onClose}
    >
      <Field
        label={t("budgets.category")}
        required
        {...(tried && !category ? { error: t("budgets.chooseCategory") } : {})}
      >
        <Select
          value={categoryId || undefined}
          onValueChange={choose}
          placeholder={t("budgets.chooseCategory")}
          options={categories.map((c) => ({ value: c.id, label: c.name }))}
        />
      </Field>
      <div
        className="qm-budget-period__stepper qm-budget-editor__month"
        role="group"
        aria-label={t("budgets.month")}
      >
        <IconButton
          label={t("period.previous")}
          icon={<ChevronLeft size={16} aria-hidden="true" />}
          onClick={() => setMonth(addMonths(month, -1))}
        />
        <span className="qm-budget-period__month" aria-live="polite">
          {longMonth}
        </span>
        <IconButton
          label={t("period.next")}
          icon={<ChevronRight size={16} aria-hidden="true" />}
          onClick={() => setMonth(addMonths(month, 1))}
        />
      </div>
      <AmountField
        label={t("budgets.amount")}
        value={amount}
        onChange={setAmount}
        allowZero
        error={tried ? amountProblem : null}
        {...(budget?.carryFromMonth
          ? {
              description: t("budgets.carry", {
                amount: money(budget.carryInCents, { signed: true }),
                month: monthLabel(budget.carryFromMonth, { month: "long" }),
              }),
            }
          : {})}
      />
      <Checkbox
        label={t("budgets.following")}
        description={
          following ? t("budgets.followingOn") : t("budgets.followingOff", { month: longMonth })
        }
        checked={following}
        onCheckedChange={setFollowing}
      />
      {rows.override && (
        <div className="qm-budget-editor__box">
          <p>{t("budgets.hasException", { amount: money(rows.override.amount.amount_cents) })}</p>
          <Button
            variant="quiet"
            size="sm"
            onClick={() => rows.override && remove("override", rows.override.id)}
          >
            {t("budgets.removeException")}
          </Button>
        </div>
      )}
      {rows.version && (
        <div className="qm-budget-editor__box">
          <p>
            {t("budgets.startsHere", {
              amount: money(rows.version.amount.amount_cents),
              month: longMonth,
            })}
          </p>
          <Button
            variant="quiet"
            size="sm"
            onClick={() => rows.version && remove("version", rows.version.id)}
          >
            {t("budgets.removeVersion")}
          </Button>
        </div>
      )}
    </EditorFrame>
  );
}
