// "Register a debt" / "Edit debt", and "Record a charge".
import { DatePicker, Field, Input, Select, Switch } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { compareNames, formatAmountInput, readAmountInput } from "../../../core/money/money";
import { useBudget } from "../context";
import { debtCheck } from "../model/debts";
import { cleanNote, cleanText, nameLimit } from "../model/text";
import type { DebtRecord } from "../model/types";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";
import { TextArea } from "./TextArea";

const none = "none";

export function DebtEditor(props: { row?: DebtRecord | undefined; onClose: () => void }) {
  const { t } = useTranslation("budget");
  const { data, today, locale, actions } = useBudget();
  const row = props.row;
  const [name, setName] = useState(row?.name ?? "");
  const [opening, setOpening] = useState(
    row ? formatAmountInput(row.opening.amount_cents, locale) : "",
  );
  const [targetDate, setTargetDate] = useState(row?.target_date ?? "");
  const [ruleId, setRuleId] = useState(row?.recurring_rule_id ?? none);
  const [archived, setArchived] = useState(row?.archived ?? false);
  const [tried, setTried] = useState(false);
  const [guard, setGuard] = useState(false);
  const nameMissing = name.trim() === "";
  const openingProblem = amountError(opening);
  const datePassed = targetDate !== "" && targetDate < today && targetDate !== row?.target_date;
  const rules = row
    ? data.rules
        .filter((r) => r.kind === "debt_payment" && r.debt_id === row.id)
        .sort((a, b) => compareNames(a.description, b.description))
    : [];

  const submit = () => {
    setTried(true);
    const read = readAmountInput(opening, false);
    if (nameMissing || !read.ok || datePassed) return;
    if (
      row &&
      !debtCheck(
        { id: row.id, openingCents: read.cents },
        data.domain.charges,
        data.domain.transactions,
      ).ok
    ) {
      setGuard(true);
      return;
    }
    void actions.saveDebt(
      row?.id ?? actions.newId(),
      {
        name: cleanText(name, nameLimit),
        opening_cents: read.cents,
        target_date: targetDate || null,
        archived,
        ...(row ? { recurring_rule_id: ruleId === none ? null : ruleId } : {}),
      },
      !row,
    );
    props.onClose();
  };

  const remove = () => {
    if (!row) return;
    void actions.deleteDebt(row);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t(row ? "debts.editTitle" : "debts.newTitle")}
      description={t("debts.editorDescription")}
      onSubmit={submit}
      onClose={props.onClose}
      {...(row ? { onDelete: remove, confirmText: t("debts.confirmDelete") } : {})}
    >
      <Field
        label={t("debts.name")}
        required
        {...(tried && nameMissing ? { error: t("editor.required") } : {})}
      >
        <Input
          value={name}
          maxLength={nameLimit}
          onChange={(e) => setName(e.target.value)}
          autoComplete="off"
        />
      </Field>
      <AmountField
        label={t("debts.opening")}
        value={opening}
        onChange={setOpening}
        error={tried ? openingProblem : null}
      />
      <Field
        label={t("debts.targetDate")}
        showOptional
        {...(tried && datePassed ? { error: t("editor.notBeforeToday") } : {})}
      >
        <DatePicker
          value={targetDate}
          min={today}
          today={today}
          clearable
          onChange={setTargetDate}
        />
      </Field>
      {row && (
        <>
          <Field
            label={t("debts.rule")}
            description={t(rules.length ? "debts.ruleHint" : "debts.noRules")}
          >
            <Select
              value={ruleId}
              onValueChange={setRuleId}
              disabled={rules.length === 0}
              options={[
                { value: none, label: t("debts.noRule") },
                ...rules.map((r) => ({ value: r.id, label: r.description })),
              ]}
            />
          </Field>
          <Switch
            label={t("debts.archivedLabel")}
            checked={archived}
            onCheckedChange={setArchived}
          />
        </>
      )}
      {guard && (
        <p className="qm-budget-editor__guard" role="alert">
          {t("failure.debt_overpaid")}
        </p>
      )}
    </EditorFrame>
  );
}

export function ChargeEditor(props: { debtId?: string | undefined; onClose: () => void }) {
  const { t } = useTranslation("budget");
  const { data, today, money, actions } = useBudget();
  const debts = data.debts.filter((d) => !d.archived || d.id === props.debtId);
  const [debtId, setDebtId] = useState(props.debtId ?? debts[0]?.id ?? "");
  const [amount, setAmount] = useState("");
  const [chargedOn, setChargedOn] = useState(today);
  const [note, setNote] = useState("");
  const [tried, setTried] = useState(false);
  const debt = data.debts.find((d) => d.id === debtId);
  const earlier = (debt?.charges ?? []).filter((c) => c.deleted_at == null);
  const amountProblem = amountError(amount);

  const submit = () => {
    setTried(true);
    const read = readAmountInput(amount, false);
    if (!debt || !read.ok || !chargedOn) return;
    void actions.saveCharge(
      debt,
      actions.newId(),
      { amount_cents: read.cents, charged_on: chargedOn, note: cleanNote(note) },
      money(read.cents),
    );
    props.onClose();
  };

  return (
    <EditorFrame
      title={t("debts.chargeTitle")}
      description={t("debts.chargeDescription")}
      onSubmit={submit}
      onClose={props.onClose}
    >
      <Field
        label={t("debts.debt")}
        required
        {...(tried && !debt ? { error: t("transactions.debtPlaceholder") } : {})}
      >
        <Select
          value={debtId || undefined}
          onValueChange={setDebtId}
          placeholder={t(debts.length ? "transactions.debtPlaceholder" : "transactions.noDebts")}
          disabled={debts.length === 0}
          options={debts.map((d) => ({ value: d.id, label: d.name }))}
        />
      </Field>
      <div className="qm-budget-editor__pair">
        <AmountField
          label={t("debts.chargeAmount")}
          value={amount}
          onChange={setAmount}
          error={tried ? amountProblem : null}
        />
        <Field label={t("debts.chargeDate")} required>
          <DatePicker value={chargedOn} today={today} onChange={(d) => d && setChargedOn(d)} />
        </Field>
      </div>
      <Field label={t("transactions.note")} showOptional>
        <TextArea value={note} onChange={setNote} />
      </Field>
      {earlier.length > 0 && (
        <p className="qm-budget-editor__note">
          {t("debts.earlierCharges", {
            count: earlier.length,
            amount: money(earlier.reduce((sum, c) => sum + c.amount.amount_cents, 0)),
          })}
        </p>
      )}
    </EditorFrame>
  );
}
