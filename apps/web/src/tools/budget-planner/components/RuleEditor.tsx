// "New recurring bill" / "Edit recurring bill".
import { DatePicker, Field, Input, SegmentedControl, Select, Switch } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { formatAmountInput, readAmountInput } from "../../../core/money/money";
import { useBudget } from "../context";
import type { RuleBody } from "../model/changes";
import { projectRule } from "../model/domain";
import { nextDue } from "../model/schedule";
import { cleanText, descriptionLimit } from "../model/text";
import { frequencies, type Frequency, type RuleRecord, type TransactionKind } from "../model/types";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";

const none = "none";
const editorKinds: readonly TransactionKind[] = ["expense", "income", "savings", "debt_payment"];
const fullDate: Intl.DateTimeFormatOptions = {
  weekday: "long",
  day: "numeric",
  month: "long",
  year: "numeric",
};

export function RuleEditor(props: { row: RuleRecord | undefined; onClose: () => void }) {
  const { t } = useTranslation("budget");
  const { data, today, locale, money, date, actions } = useBudget();
  const row = props.row;
  const [kind, setKind] = useState<TransactionKind>(row?.kind ?? "expense");
  const [description, setDescription] = useState(row?.description ?? "");
  const [amount, setAmount] = useState(
    row ? formatAmountInput(row.amount.amount_cents, locale) : "",
  );
  const [frequency, setFrequency] = useState<Frequency>(row?.frequency ?? "monthly");
  const [categoryId, setCategoryId] = useState(row?.category_id ?? null);
  const [goalId, setGoalId] = useState(
    row?.goal_id ?? data.goals.find((g) => !g.archived)?.id ?? "",
  );
  const [debtId, setDebtId] = useState(
    row?.debt_id ?? data.debts.find((d) => !d.archived)?.id ?? "",
  );
  const [startsOn, setStartsOn] = useState(row?.starts_on ?? today);
  const [endsOn, setEndsOn] = useState(row?.ends_on ?? "");
  const [active, setActive] = useState(row?.active ?? true);
  const [autoBook, setAutoBook] = useState(row?.auto_book ?? false);
  const [tried, setTried] = useState(false);

  const read = readAmountInput(amount, false);
  const descriptionMissing = description.trim() === "";
  const goalMissing = kind === "savings" && !goalId;
  const debtMissing = kind === "debt_payment" && !debtId;
  const endTooEarly = endsOn !== "" && endsOn < startsOn;
  const valid =
    read.ok &&
    !descriptionMissing &&
    !goalMissing &&
    !debtMissing &&
    !endTooEarly &&
    startsOn !== "";
  const categoryKind = kind === "income" ? "income" : "expense";
  const categories = data.categories.filter(
    (c) => c.kind === categoryKind && (!c.archived || c.id === row?.category_id),
  );

  const body = (): RuleBody | null =>
    valid && read.ok
      ? {
          kind,
          description: cleanText(description, descriptionLimit),
          amount_cents: read.cents,
          frequency,
          starts_on: startsOn,
          ends_on: endsOn === "" ? null : endsOn,
          active,
          auto_book: autoBook,
          ...(kind === "savings"
            ? { goal_id: goalId }
            : kind === "debt_payment"
              ? { debt_id: debtId }
              : { category_id: categoryId }),
        }
      : null;

  const draft = body();
  const preview = draft
    ? nextDue(
        projectRule({
          id: row?.id ?? "draft",
          created_at: "",
          updated_at: "",
          description: draft.description,
          kind: draft.kind,
          amount: { amount_cents: draft.amount_cents, currency: "EUR" },
          frequency: draft.frequency,
          starts_on: draft.starts_on,
          ends_on: draft.ends_on,
          active: draft.active,
          auto_book: draft.auto_book,
          auto_book_from: null,
          category_id: draft.category_id ?? null,
          goal_id: draft.goal_id ?? null,
          debt_id: draft.debt_id ?? null,
        }),
        data.domain.transactions,
        today,
      )
    : null;

  const submit = () => {
    setTried(true);
    if (!draft) return;
    void actions.saveRule(row?.id ?? actions.newId(), draft, !row);
    props.onClose();
  };
  const remove = () => {
    if (!row) return;
    void actions.deleteRule(row);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t(row ? "recurring.editTitle" : "recurring.newTitle")}
      description={t("recurring.editorDescription")}
      onSubmit={submit}
      onClose={props.onClose}
      {...(row ? { onDelete: remove, confirmText: t("recurring.confirmDelete") } : {})}
    >
      <SegmentedControl
        label={t("transactions.kind")}
        value={kind}
        onValueChange={(v) => {
          setKind(v as TransactionKind);
          setCategoryId(null);
        }}
        options={editorKinds.map((k) => ({ value: k, label: t(`kinds.${k}`) }))}
      />
      <Field
        label={t("transactions.text")}
        required
        {...(tried && descriptionMissing ? { error: t("editor.required") } : {})}
      >
        <Input
          value={description}
          onChange={(e) => setDescription(e.target.value)}
          autoComplete="off"
        />
      </Field>
      <div className="qm-budget-editor__pair">
        <AmountField
          label={t("transactions.amount")}
          value={amount}
          onChange={setAmount}
          error={tried ? amountError(amount) : null}
        />
        <Field label={t("recurring.repeats")}>
          <Select
            value={frequency}
            onValueChange={(v) => setFrequency(v as Frequency)}
            options={frequencies.map((f) => ({ value: f, label: t(`recurring.${f}`) }))}
          />
        </Field>
      </div>
      {(kind === "income" || kind === "expense") && (
        <Field label={t("transactions.category")}>
          <Select
            value={categoryId ?? none}
            onValueChange={(v) => setCategoryId(v === none ? null : v)}
            options={[
              { value: none, label: t("uncategorized") },
              ...categories.map((c) => ({ value: c.id, label: c.name })),
            ]}
          />
        </Field>
      )}
      {kind === "savings" && (
        <Field
          label={t("transactions.goal")}
          required
          {...(tried && goalMissing ? { error: t("transactions.goalPlaceholder") } : {})}
        >
          <Select
            value={goalId || undefined}
            onValueChange={setGoalId}
            placeholder={t(
              data.goals.length ? "transactions.goalPlaceholder" : "transactions.noGoals",
            )}
            options={data.goals
              .filter((g) => !g.archived || g.id === goalId)
              .map((g) => ({ value: g.id, label: g.name }))}
          />
        </Field>
      )}
      {kind === "debt_payment" && (
        <Field
          label={t("transactions.debt")}
          required
          {...(tried && debtMissing ? { error: t("transactions.debtPlaceholder") } : {})}
        >
          <Select
            value={debtId || undefined}
            onValueChange={setDebtId}
            placeholder={t(
              data.debts.length ? "transactions.debtPlaceholder" : "transactions.noDebts",
            )}
            options={data.debts
              .filter((d) => !d.archived || d.id === debtId)
              .map((d) => ({ value: d.id, label: d.name }))}
          />
        </Field>
      )}
      <div className="qm-budget-editor__pair">
        <Field label={t("recurring.firstDue")} required description={t("recurring.firstDueHint")}>
          <DatePicker value={startsOn} today={today} onChange={(d) => d && setStartsOn(d)} />
        </Field>
        <Field
          label={t("recurring.endsOn")}
          showOptional
          {...(endTooEarly ? { error: t("recurring.endBeforeStart") } : {})}
        >
          <DatePicker value={endsOn} min={startsOn} clearable today={today} onChange={setEndsOn} />
        </Field>
      </div>
      {row && (
        <Switch
          label={t("recurring.active")}
          description={t("recurring.activeHint")}
          checked={active}
          onCheckedChange={setActive}
        />
      )}
      <Switch
        label={t("recurring.autoBook")}
        description={t("recurring.autoBookHint")}
        checked={autoBook}
        onCheckedChange={setAutoBook}
      />
      {preview && (
        <p className="qm-budget-hint" aria-live="polite">
          {t("recurring.preview", {
            date: date(preview.date, fullDate),
            amount: money(preview.plannedCents),
          })}
        </p>
      )}
    </EditorFrame>
  );
}
