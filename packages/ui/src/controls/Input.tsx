import { Eye, EyeOff } from "lucide-react";
import { useState, type InputHTMLAttributes } from "react";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import { useFieldControl } from "./Field";
import "./controls.css";

export type InputProps = InputHTMLAttributes<HTMLInputElement>;

function useWired(props: InputProps) {
  const field = useFieldControl();
  return {
    id: props.id ?? field?.id,
    "aria-describedby": props["aria-describedby"] ?? field?.describedBy,
    "aria-invalid": props["aria-invalid"] ?? (field?.invalid || undefined),
    required: props.required ?? field?.required,
    disabled: props.disabled ?? field?.disabled,
  };
}

export function Input({ className, ...props }: InputProps) {
  const wired = useWired(props);
  return <input {...props} {...wired} className={qmClass("input", className)} />;
}

export function PasswordInput({ className, ...props }: Omit<InputProps, "type">) {
  const strings = useInterfaceStrings();
  const wired = useWired(props);
  const [visible, setVisible] = useState(false);
  return (
    <div className="qm-password">
      <input
        {...props}
        {...wired}
        type={visible ? "text" : "password"}
        spellCheck={false}
        autoCapitalize="off"
        autoCorrect="off"
        className={qmClass("input", "input--password", className)}
      />
      <button
        type="button"
        className="qm-password__toggle"
        aria-label={strings.showPassword}
        aria-pressed={visible}
        aria-controls={wired.id}
        disabled={wired.disabled}
        onClick={() => setVisible((v) => !v)}
      >
        {visible ? <EyeOff size={18} aria-hidden="true" /> : <Eye size={18} aria-hidden="true" />}
      </button>
    </div>
  );
}
