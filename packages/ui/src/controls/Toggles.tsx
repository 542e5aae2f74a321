import { Check } from "lucide-react";
import { Checkbox as RadixCheckbox, Switch as RadixSwitch } from "radix-ui";
import { useId, type ReactNode } from "react";
import { qmClass } from "../qmClass";
import "./controls.css";

export interface ToggleProps {
  label: ReactNode;
  description?: ReactNode;
  checked?: boolean;
  defaultChecked?: boolean;
  onCheckedChange?: (checked: boolean) => void;
  disabled?: boolean;
  name?: string;
  className?: string;
}

function ToggleText(props: {
  id: string;
  label: ReactNode;
  description?: ReactNode;
  descriptionId: string;
}) {
  return (
    <span className="qm-toggle__text">
      <label htmlFor={props.id} className="qm-toggle__label">
        {props.label}
      </label>
      {props.description && (
        <span id={props.descriptionId} className="qm-toggle__description">
          {props.description}
        </span>
      )}
    </span>
  );
}

export function Switch(props: ToggleProps) {
  const id = useId();
  const descriptionId = `${id}-description`;
  return (
    <div className={qmClass("toggle", "toggle--switch", props.className)}>
      <ToggleText
        id={id}
        label={props.label}
        description={props.description}
        descriptionId={descriptionId}
      />
      <RadixSwitch.Root
        id={id}
        checked={props.checked}
        defaultChecked={props.defaultChecked}
        onCheckedChange={props.onCheckedChange}
        disabled={props.disabled}
        name={props.name}
        aria-describedby={props.description ? descriptionId : undefined}
        className="qm-switch"
      >
        <RadixSwitch.Thumb className="qm-switch__thumb" />
      </RadixSwitch.Root>
    </div>
  );
}

export function Checkbox(props: ToggleProps) {
  const id = useId();
  const descriptionId = `${id}-description`;
  return (
    <div className={qmClass("toggle", "toggle--checkbox", props.className)}>
      <RadixCheckbox.Root
        id={id}
        checked={props.checked}
        defaultChecked={props.defaultChecked}
        onCheckedChange={(state) => props.onCheckedChange?.(state === true)}
        disabled={props.disabled}
        name={props.name}
        aria-describedby={props.description ? descriptionId : undefined}
        className="qm-checkbox"
      >
        <RadixCheckbox.Indicator className="qm-checkbox__indicator">
          <Check size={14} strokeWidth={3} aria-hidden="true" />
        </RadixCheckbox.Indicator>
      </RadixCheckbox.Root>
      <ToggleText
        id={id}
        label={props.label}
        description={props.description}
        descriptionId={descriptionId}
      />
    </div>
  );
}
