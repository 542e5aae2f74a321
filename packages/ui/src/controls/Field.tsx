import { createContext, useContext, useId, type ReactNode } from "react";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import "./controls.css";

/** What a control inside a field needs to wire itself to the label, help and error. */
export interface FieldControl {
  id: string;
  labelId: string;
  describedBy: string | undefined;
  invalid: boolean;
  required: boolean;
  disabled: boolean;
}

const FieldContext = createContext<FieldControl | null>(null);

export function useFieldControl(): FieldControl | null {
  return useContext(FieldContext);
}

export interface FieldProps {
  label: ReactNode;
  description?: ReactNode;
  error?: ReactNode;
  required?: boolean;
  showOptional?: boolean;
  disabled?: boolean;
  hideLabel?: boolean;
  className?: string;
  children: ReactNode;
}

export function Field(props: FieldProps) {
  const strings = useInterfaceStrings();
  const base = useId();
  const id = `${base}-control`;
  const labelId = `${base}-label`;
  const descriptionId = props.description ? `${base}-description` : undefined;
  const errorId = props.error ? `${base}-error` : undefined;
  const describedBy = [descriptionId, errorId].filter(Boolean).join(" ") || undefined;
  const control: FieldControl = {
    id,
    labelId,
    describedBy,
    invalid: Boolean(props.error),
    required: Boolean(props.required),
    disabled: Boolean(props.disabled),
  };
  return (
    <div className={qmClass("field", props.disabled && "field--disabled", props.className)}>
      <label
        id={labelId}
        htmlFor={id}
        className={qmClass("field__label", props.hideLabel && "visually-hidden")}
      >
        {props.label}
        {props.showOptional && !props.required && (
          <span className="qm-field__optional"> ({strings.optional})</span>
        )}
      </label>
      {props.description && (
        <p id={descriptionId} className="qm-field__description">
          {props.description}
        </p>
      )}
      <FieldContext.Provider value={control}>{props.children}</FieldContext.Provider>
      {props.error && (
        <p id={errorId} role="alert" className="qm-field__error">
          {props.error}
        </p>
      )}
    </div>
  );
}
