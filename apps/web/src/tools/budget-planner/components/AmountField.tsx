// An amount typed as text: read the same in both languages, shown again in
// the field's own form once it reads correctly.
import { Field, Input } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { formatAmountInput, readAmountInput, type AmountError } from "../../../core/money/money";
import { useBudget } from "../context";

export interface AmountFieldProps {
  label: string;
  value: string;
  onChange: (text: string) => void;
  /** Shown only after the first submit. */
  error: AmountError | null;
  description?: string;
  allowZero?: boolean;
  placeholder?: boolean;
}

const symbols = { EUR: "€", USD: "$", GBP: "£", CHF: "CHF" } as const;

export function AmountField(props: AmountFieldProps) {
  const { t } = useTranslation("budget");
  const { currency, locale } = useBudget();
  const symbol = symbols[currency];
  const tidy = () => {
    const read = readAmountInput(props.value, props.allowZero ?? false);
    if (read.ok) props.onChange(formatAmountInput(read.cents, locale));
  };
  return (
    <Field
      label={props.label}
      required
      {...(props.description ? { description: props.description } : {})}
      {...(props.error ? { error: t(`amount.${props.error}`) } : {})}
    >
      <div className="qm-budget-amount" data-side={locale === "de" ? "right" : "left"}>
        <span className="qm-budget-amount__symbol" aria-hidden="true">
          {symbol}
        </span>
        <Input
          value={props.value}
          inputMode="decimal"
          autoComplete="off"
          spellCheck={false}
          placeholder={props.placeholder ? t("amount.placeholder") : undefined}
          onChange={(event) => props.onChange(event.target.value)}
          onBlur={tidy}
        />
      </div>
    </Field>
  );
}

export function amountError(text: string, allowZero = false): AmountError | null {
  const read = readAmountInput(text, allowZero);
  return read.ok ? null : read.error;
}
