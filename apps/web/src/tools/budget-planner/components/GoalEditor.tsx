// "New savings goal" / "Edit savings goal".
import { DatePicker, Field, Input, Switch } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { formatAmountInput, readAmountInput } from "../../../core/money/money";
import { goalBalanceCheck, primaryByDefault } from "../model/goals";
import { cleanText, nameLimit } from "../model/text";
import type { GoalRecord } from "../model/types";
import { useBudget } from "../context";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";

export function GoalEditor(props: { row?: GoalRecord | undefined; onClose: () => void }) {
  const { t } = useTranslation("budget");
  const { data, today, locale, actions } = useBudget();
  const row = props.row;
  const [name, setName] = useState(row?.name ?? "");
  const [target, setTarget] = useState(
    row ? formatAmountInput(row.target.amount_cents, locale) : "",
  );
  const [starting, setStarting] = useState(
    formatAmountInput(row?.starting.amount_cents ?? 0, locale),
  );
  const [targetDate, setTargetDate] = useState(row?.target_date ?? "");
  const [primary, setPrimary] = useState(row?.primary_goal ?? primaryByDefault(data.domain.goals));
  const [archived, setArchived] = useState(row?.archived ?? false);
  const [tried, setTried] = useState(false);
  const [guard, setGuard] = useState(false);
  const nameMissing = name.trim() === "";
  const targetProblem = amountError(target);
  const startingProblem = amountError(starting, true);
  // A date already stored may have passed; a new one may not.
  const datePassed = targetDate !== "" && targetDate < today && targetDate !== row?.target_date;

  const submit = () => {
    setTried(true);
    const targetRead = readAmountInput(target, false);
    const startingRead = readAmountInput(starting, true);
    if (nameMissing || !targetRead.ok || !startingRead.ok || datePassed) return;
    if (
      row &&
      !goalBalanceCheck({ id: row.id, startingCents: startingRead.cents }, data.domain.transactions)
        .ok
    ) {
      setGuard(true);
      return;
    }
    void actions.saveGoal(
      row?.id ?? actions.newId(),
      {
        name: cleanText(name, nameLimit),
        target_cents: targetRead.cents,
        starting_cents: startingRead.cents,
        target_date: targetDate || null,
        primary_goal: primary,
        archived,
      },
      !row,
    );
    props.onClose();
  };

  const remove = () => {
    if (!row) return;
    void actions.deleteGoal(row);
    props.onClose();
  };

  return (
    <EditorFrame
      title={t(row ? "goals.editTitle" : "goals.newTitle")}
      description={t("goals.editorDescription")}
      onSubmit={submit}
      onClose={props.onClose}
      {...(row ? { onDelete: remove, confirmText: t("goals.confirmDelete") } : {})}
    >
      <Field
        label={t("goals.name")}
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
      <div className="qm-budget-editor__pair">
        <AmountField
          label={t("goals.target")}
          value={target}
          onChange={setTarget}
          error={tried ? targetProblem : null}
        />
        <AmountField
          label={t("goals.starting")}
          description={t("goals.startingHint")}
          value={starting}
          onChange={setStarting}
          allowZero
          error={tried ? startingProblem : null}
        />
      </div>
      <Field
        label={t("goals.targetDate")}
        description={t("goals.targetDateHint")}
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
      <Switch
        label={t("goals.primary")}
        description={t("goals.primaryHint")}
        checked={primary}
        onCheckedChange={setPrimary}
      />
      {row && (
        <Switch label={t("goals.archivedLabel")} checked={archived} onCheckedChange={setArchived} />
      )}
      {guard && (
        <p className="qm-budget-editor__guard" role="alert">
          {t("failure.goal_balance_negative")}
        </p>
      )}
    </EditorFrame>
  );
}
