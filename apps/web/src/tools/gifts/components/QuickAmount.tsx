import { Input } from "@quillmoor/ui";
import type { KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

/** A key handler that runs `run` on Enter, instead of the form's default. */
export function onEnter(run: () => void): (event: KeyboardEvent) => void {
  return (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    run();
  };
}

/** The amount box of a quick line, with its notice while the text is no amount. */
export function QuickAmount(props: {
  label: string;
  value: string;
  invalid: boolean;
  onChange: (text: string) => void;
  onSubmit: () => void;
}) {
  const { t } = useTranslation("gifts");
  return (
    <>
      <Input
        className="qm-gifts-quick__price"
        aria-label={props.label}
        placeholder={props.label}
        inputMode="decimal"
        value={props.value}
        aria-invalid={props.invalid || undefined}
        onChange={(event) => props.onChange(event.target.value)}
        onKeyDown={onEnter(props.onSubmit)}
      />
      {props.invalid && (
        <p className="qm-gifts-invalid" role="alert">
          {t("invalid.amount")}
        </p>
      )}
    </>
  );
}
