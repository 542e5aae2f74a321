// "Mark {name} paid": settles one due date with the amount really paid.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../../app/toasts";
import { formatAmountInput, readAmountInput } from "../../../core/money/money";
import { useBudget } from "../context";
import { projectRule } from "../model/domain";
import { checkDueDate } from "../model/schedule";
import type { RuleRecord } from "../model/types";
import { AmountField, amountError } from "./AmountField";
import { EditorFrame } from "./EditorFrame";

export const longDate: Intl.DateTimeFormatOptions = {
  weekday: "long",
  day: "numeric",
  month: "long",
};

export function MarkPaidEditor(props: { rule: RuleRecord; date: string; onClose: () => void }) {
  const { t } = useTranslation("budget");
  const { data, locale, money, date, actions } = useBudget();
  const { rule } = props;
  const income = rule.kind === "income";
  const [amount, setAmount] = useState(formatAmountInput(rule.amount.amount_cents, locale));
  const [tried, setTried] = useState(false);
  const submit = () => {
    setTried(true);
    const read = readAmountInput(amount, false);
    if (!read.ok) return;
    const check = checkDueDate(projectRule(rule), props.date, data.domain.transactions, read.cents);
    if (!check.ok) {
      toasts.show({ title: t("recurring.notConfirmed"), tone: "error" });
      return;
    }
    if (check.settled) {
      props.onClose();
      return;
    }
    void actions.markPaid(rule, props.date, read.cents, money(read.cents));
    props.onClose();
  };
  return (
    <EditorFrame
      title={t(income ? "recurring.markTitleReceived" : "recurring.markTitlePaid", {
        name: rule.description,
      })}
      description={t("recurring.markDescription", {
        date: date(props.date, longDate),
        planned: money(rule.amount.amount_cents),
      })}
      submitLabel={t(income ? "recurring.markReceived" : "recurring.markPaid")}
      onSubmit={submit}
      onClose={props.onClose}
    >
      <AmountField
        label={t("recurring.amountPaid")}
        description={t("recurring.amountPaidHint")}
        value={amount}
        onChange={setAmount}
        error={tried ? amountError(amount) : null}
      />
    </EditorFrame>
  );
}
