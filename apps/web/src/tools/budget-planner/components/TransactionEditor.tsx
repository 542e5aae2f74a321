// "New transaction" / "Edit transaction": one money movement, one booking.
import { Checkbox, DatePicker, Field, Input, SegmentedControl, Select } from "@quillmoor/ui";
import { TextArea } from "./TextArea";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { formatAmountInput, readAmountInput } from "../../../core/money/money";
import { useBudget, type EditorRequest } from "../context";
import type { TransactionBody } from "../model/changes";
import { projectTransaction } from "../model/domain";
import { checkBookingChange } from "../model/guards";
import { defaultBookingDate } from "../model/period";
import { cleanNote, cleanText, descriptionLimit } from "../model/text";
import type { TransactionKind, TransactionRecord } from "../model/types";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";

const none = "none";
const editorKinds: readonly TransactionKind[] = ["expense", "income", "savings", "debt_payment"];

export function TransactionEditor(props: {
  request: Extract<EditorRequest, { kind: "transaction" }>;
  onClose: () => void;
}) {
  const { t } = useTranslation("budget");
  const { data, today, selection, locale, money, actions } = useBudget();
  const row = props.request.row;
  const defaults = props.request.defaults ?? {};
  const firstGoal = data.goals.find((g) => !g.archived)?.id ?? "";
  const firstDebt = data.debts.find((d) => !d.archived)?.id ?? "";
  const [kind, setKind] = useState<TransactionKind>(row?.kind ?? defaults.kind ?? "expense");
  const [amount, setAmount] = useState(
    row ? formatAmountInput(row.amount.amount_cents, locale) : "",
  );
  const [bookedOn, setBookedOn] = useState(row?.booked_on ?? defaultBookingDate(selection, today));
  const [description, setDescription] = useState(row?.description ?? "");
  const [categoryId, setCategoryId] = useState(row?.category_id ?? defaults.categoryId ?? null);
  const [goalId, setGoalId] = useState(row?.goal_id ?? defaults.goalId ?? firstGoal);
  const [withdrawal, setWithdrawal] = useState(row?.is_withdrawal ?? defaults.withdrawal ?? false);
  const [debtId, setDebtId] = useState(row?.debt_id ?? defaults.debtId ?? firstDebt);
  const [note, setNote] = useState(row?.note ?? "");
  const [tried, setTried] = useState(false);
  const [guard, setGuard] = useState<string | null>(null);

  const categoryKind = kind === "income" ? "income" : "expense";
  const categories = data.categories.filter(
    (c) => c.kind === categoryKind && (!c.archived || c.id === row?.category_id),
  );
  const goals = data.goals.filter((g) => !g.archived || g.id === goalId);
  const debts = data.debts.filter((d) => !d.archived || d.id === debtId);
  const descriptionMissing = description.trim() === "";
  const amountProblem = amountError(amount);
  const goalMissing = kind === "savings" && !goalId;
  const debtMissing = kind === "debt_payment" && !debtId;

  const changeKind = (next: string) => {
    setKind(next as TransactionKind);
    setCategoryId(null);
  };

  const submit = () => {
    setTried(true);
    const read = readAmountInput(amount, false);
    if (descriptionMissing || !read.ok || goalMissing || debtMissing || !bookedOn) return;
    const id = row?.id ?? actions.newId();
    const body: TransactionBody = {
      kind,
      description: cleanText(description, descriptionLimit),
      amount_cents: read.cents,
      booked_on: bookedOn,
      note: cleanNote(note),
      ...(kind === "savings"
        ? { goal_id: goalId, is_withdrawal: withdrawal }
        : kind === "debt_payment"
          ? { debt_id: debtId }
          : { category_id: categoryId }),
      ...(row?.recurring_rule_id && row.occurrence_date
        ? { recurring_rule_id: row.recurring_rule_id, occurrence_date: row.occurrence_date }
        : {}),
    };
    const after = projectTransaction(draftRow(id, body, row));
    const failure = checkBookingChange(data.domain, row ? projectTransaction(row) : null, after);
    if (failure) {
      setGuard(
        t(
          failure === "goal_balance_negative"
            ? "transactions.goalBelowZero"
            : "transactions.debtOverpaid",
        ),
      );
      return;
    }
    void actions.saveTransaction(id, body, !row, money(read.cents));
    props.onClose();
  };

  const remove = () => {
    if (!row) return;
    void actions.deleteTransaction(row);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t(row ? "transactions.editTitle" : "transactions.newTitle")}
      description={t("transactions.description")}
      onSubmit={submit}
      onClose={props.onClose}
      {...(row ? { onDelete: remove, confirmText: t("transactions.confirmDelete") } : {})}
    >
      <SegmentedControl
        label={t("transactions.kind")}
        value={kind}
        onValueChange={changeKind}
        options={editorKinds.map((k) => ({ value: k, label: t(`kinds.${k}`) }))}
      />
      <div className="qm-budget-editor__pair">
        <AmountField
          label={t("transactions.amount")}
          value={amount}
          onChange={setAmount}
          error={tried ? amountProblem : null}
          placeholder={!row}
        />
        <Field label={t("transactions.date")} required>
          <DatePicker value={bookedOn} today={today} onChange={(d) => d && setBookedOn(d)} />
        </Field>
      </div>
      <Field
        label={t("transactions.text")}
        required
        description={t("transactions.textHint")}
        {...(tried && descriptionMissing ? { error: t("editor.required") } : {})}
      >
        <Input
          value={description}
          onChange={(e) => setDescription(e.target.value)}
          autoComplete="off"
        />
      </Field>
      {(kind === "income" || kind === "expense") && (
        <Field label={t("transactions.category")}>
          <Select
            value={categoryId ?? none}
            onValueChange={(v) => setCategoryId(v === none ? null : v)}
            options={[
              { value: none, label: t("uncategorized") },
              ...categories.map((c) => ({
                value: c.id,
                label: c.archived ? t("transactions.archivedName", { name: c.name }) : c.name,
              })),
            ]}
          />
        </Field>
      )}
      {kind === "savings" && (
        <>
          <Field
            label={t("transactions.goal")}
            required
            {...(tried && goalMissing ? { error: t("transactions.goalPlaceholder") } : {})}
          >
            <Select
              value={goalId || undefined}
              onValueChange={setGoalId}
              placeholder={t(
                goals.length ? "transactions.goalPlaceholder" : "transactions.noGoals",
              )}
              disabled={goals.length === 0}
              options={goals.map((g) => ({ value: g.id, label: g.name }))}
            />
          </Field>
          <Checkbox
            label={t("transactions.withdrawal")}
            checked={withdrawal}
            onCheckedChange={setWithdrawal}
          />
        </>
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
            placeholder={t(debts.length ? "transactions.debtPlaceholder" : "transactions.noDebts")}
            disabled={debts.length === 0}
            options={debts.map((d) => ({ value: d.id, label: d.name }))}
          />
        </Field>
      )}
      <Field label={t("transactions.note")} showOptional>
        <TextArea value={note} onChange={setNote} />
      </Field>
      {guard && (
        <p className="qm-budget-editor__guard" role="alert">
          {guard}
        </p>
      )}
    </EditorFrame>
  );
}

/** The booking as it would be stored, for the guards. */
function draftRow(
  id: string,
  body: TransactionBody,
  row: TransactionRecord | undefined,
): TransactionRecord {
  return {
    id,
    created_at: row?.created_at ?? "",
    updated_at: "",
    deleted_at: null,
    kind: body.kind,
    description: body.description,
    amount: { amount_cents: body.amount_cents, currency: "EUR" },
    booked_on: body.booked_on,
    note: body.note ?? null,
    category_id: body.category_id ?? null,
    goal_id: body.goal_id ?? null,
    is_withdrawal: body.is_withdrawal ?? false,
    debt_id: body.debt_id ?? null,
    recurring_rule_id: body.recurring_rule_id ?? null,
    occurrence_date: body.occurrence_date ?? null,
  };
}
