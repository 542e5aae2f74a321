// A text area wired to the label, help and error of the field around it.
import { useFieldControl } from "@quillmoor/ui";
import type { TextareaHTMLAttributes } from "react";

export function FieldTextarea(props: TextareaHTMLAttributes<HTMLTextAreaElement>) {
  const control = useFieldControl();
  return (
    <textarea
      {...props}
      className="qm-study-log-textarea"
      id={control?.id}
      aria-describedby={control?.describedBy}
      aria-invalid={control?.invalid || undefined}
    />
  );
}
