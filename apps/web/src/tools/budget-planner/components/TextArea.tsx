import { useFieldControl } from "@quillmoor/ui";

/** A two-line text field wired to its field's label, help and error. */
export function TextArea(props: { value: string; onChange: (text: string) => void }) {
  const field = useFieldControl();
  return (
    <textarea
      id={field?.id}
      aria-describedby={field?.describedBy}
      aria-invalid={field?.invalid || undefined}
      className="qm-input qm-budget-note"
      rows={2}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
    />
  );
}
