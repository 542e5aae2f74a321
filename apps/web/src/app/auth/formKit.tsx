import { Field, FormAlert, Input, PasswordInput } from "@quillmoor/ui";
import { useState, type InputHTMLAttributes, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../core/api/describeError";
import { mapFieldErrors } from "../../core/api/formErrors";
import type { Problem, Problems } from "./validation";

/**
 * Field messages (local rules and the service's) plus the form's general
 * error. `scope` is the form, where a page has several with the same field names.
 */
export function useFormErrors<F extends string>(
  fields: readonly F[],
  scope?: RefObject<HTMLElement | null>,
) {
  const { t } = useTranslation("common");
  const [messages, setMessages] = useState<Partial<Record<F, string>>>({});
  const [general, setGeneral] = useState<string | null>(null);
  const fieldMap = Object.fromEntries(fields.map((field) => [field, field])) as Record<string, F>;

  const message = (problem: Problem) => t(`validation.${problem.key}`, problem.values);
  const focus = (field: string) =>
    (scope?.current ?? document).querySelector<HTMLElement>(`[name="${field}"]`)?.focus();

  return {
    messages,
    general,
    clear() {
      setMessages({});
      setGeneral(null);
    },
    /** Shows the problems; tells whether there were any. */
    showProblems(problems: Problems<F>, own: Partial<Record<F, string>> = {}): boolean {
      const next: Partial<Record<F, string>> = {};
      for (const field of fields) {
        const problem = problems[field];
        const text = problem ? message(problem) : own[field];
        if (text) next[field] = text;
      }
      setMessages(next);
      setGeneral(null);
      const first = Object.keys(next)[0];
      if (first) focus(first);
      return first !== undefined;
    },
    /** Places service field errors on their fields, or shows the sentence for the error. */
    showFailure(error: unknown, generalOnly = false) {
      const mapped = generalOnly ? [] : mapFieldErrors(error, fieldMap);
      if (mapped.length > 0) {
        setMessages(Object.fromEntries(mapped) as Partial<Record<F, string>>);
        setGeneral(null);
        const first = mapped[0]?.[0];
        if (first) focus(first);
      } else {
        setMessages({});
        setGeneral(describeError(error));
      }
    },
  };
}

export function GeneralError(props: { message: string | null }) {
  return props.message ? <FormAlert>{props.message}</FormAlert> : null;
}

type TextFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange"> & {
  name: string;
  label: string;
  value: string;
  onValue: (value: string) => void;
  error?: string;
  hint?: string;
  secret?: boolean;
  optional?: boolean;
};

export function TextField({
  label,
  value,
  onValue,
  error,
  hint,
  secret,
  optional,
  ...input
}: TextFieldProps) {
  const Control = secret ? PasswordInput : Input;
  return (
    <Field
      label={label}
      error={error}
      description={hint}
      required={!optional}
      showOptional={optional}
    >
      <Control {...input} value={value} onChange={(event) => onValue(event.target.value)} />
    </Field>
  );
}

/** Longest address and password the service takes. */
const emailMaxLength = 320;
const passwordMaxLength = 255;

/** The address field of every sign-in form. */
export function EmailField(props: {
  value: string;
  onValue: (value: string) => void;
  error?: string;
  label?: string;
}) {
  const { t } = useTranslation("auth");
  return (
    <TextField
      name="email"
      type="email"
      autoComplete="email"
      maxLength={emailMaxLength}
      {...props}
      label={props.label ?? t("fields.email")}
    />
  );
}

/** The password field; `current` for signing in, else a new password with its hint. */
export function PasswordField(props: {
  label: string;
  current?: boolean;
  value: string;
  onValue: (value: string) => void;
  error?: string;
}) {
  const { t } = useTranslation("auth");
  const { current, ...field } = props;
  return (
    <TextField
      name="password"
      secret
      autoComplete={current ? "current-password" : "new-password"}
      hint={current ? undefined : t("fields.passwordHint")}
      maxLength={passwordMaxLength}
      {...field}
    />
  );
}

/** The repetition of a new password. */
export function PasswordRepeatField(props: {
  value: string;
  onValue: (value: string) => void;
  error?: string;
  label?: string;
}) {
  const { t } = useTranslation("auth");
  return (
    <TextField
      name="password_confirmation"
      secret
      autoComplete="new-password"
      maxLength={passwordMaxLength}
      {...props}
      label={props.label ?? t("fields.passwordConfirmation")}
    />
  );
}
