import { Check, ChevronDown } from "lucide-react";
import { Select as RadixSelect } from "radix-ui";
import { Fragment, type ReactNode } from "react";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import { useFieldControl } from "./Field";
import "./controls.css";

export interface SelectOption {
  value: string;
  label: ReactNode;
  disabled?: boolean;
  /** Text for type-ahead when the label is not plain text. */
  textValue?: string;
}

export interface SelectProps {
  options: readonly SelectOption[];
  value?: string;
  defaultValue?: string;
  onValueChange?: (value: string) => void;
  placeholder?: string;
  disabled?: boolean;
  name?: string;
  className?: string;
  "aria-label"?: string;
}

export function Select(props: SelectProps) {
  const strings = useInterfaceStrings();
  const field = useFieldControl();
  return (
    <RadixSelect.Root
      value={props.value}
      defaultValue={props.defaultValue}
      onValueChange={props.onValueChange}
      disabled={props.disabled ?? field?.disabled}
      required={field?.required}
      name={props.name}
    >
      <RadixSelect.Trigger
        id={field?.id}
        aria-label={props["aria-label"]}
        aria-describedby={field?.describedBy}
        aria-invalid={field?.invalid || undefined}
        className={qmClass("select", props.className)}
      >
        <RadixSelect.Value placeholder={props.placeholder ?? strings.selectPlaceholder} />
        <RadixSelect.Icon className="qm-select__icon">
          <ChevronDown size={16} aria-hidden="true" />
        </RadixSelect.Icon>
      </RadixSelect.Trigger>
      <RadixSelect.Portal>
        <RadixSelect.Content
          position="popper"
          side="bottom"
          sideOffset={6}
          collisionPadding={12}
          className="qm-select-list"
        >
          <RadixSelect.Viewport className="qm-select-list__viewport">
            {props.options.map((option) => (
              <RadixSelect.Item
                key={option.value}
                value={option.value}
                disabled={option.disabled}
                textValue={option.textValue}
                className="qm-select-list__item"
              >
                <RadixSelect.ItemText>{option.label}</RadixSelect.ItemText>
                <RadixSelect.ItemIndicator className="qm-select-list__check">
                  <Check size={15} aria-hidden="true" />
                </RadixSelect.ItemIndicator>
              </RadixSelect.Item>
            ))}
          </RadixSelect.Viewport>
        </RadixSelect.Content>
      </RadixSelect.Portal>
    </RadixSelect.Root>
  );
}

export interface CompactSelectOption extends SelectOption {
  /** A colour dot before the label (a token colour or custom property). */
  dot?: string;
  /** Let the dot glow. */
  glow?: boolean;
  /** A hairline before this option. */
  divider?: boolean;
}

export interface CompactSelectProps extends Omit<SelectProps, "options" | "aria-label"> {
  options: readonly CompactSelectOption[];
  /** Accessible name of the trigger. */
  label: string;
  mark?: ReactNode;
}

export function CompactSelect({ mark = "▽", ...props }: CompactSelectProps) {
  return (
    <RadixSelect.Root
      value={props.value}
      defaultValue={props.defaultValue}
      onValueChange={props.onValueChange}
      disabled={props.disabled}
      name={props.name}
    >
      <RadixSelect.Trigger
        aria-label={props.label}
        className={qmClass("compact-select", props.className)}
      >
        <RadixSelect.Value placeholder={props.placeholder} />
        <span className="qm-compact-select__mark" aria-hidden="true">
          {mark}
        </span>
      </RadixSelect.Trigger>
      <RadixSelect.Portal>
        <RadixSelect.Content
          position="popper"
          side="bottom"
          align="end"
          sideOffset={6}
          collisionPadding={12}
          className="qm-select-list qm-select-list--compact"
        >
          <RadixSelect.Viewport className="qm-select-list__viewport">
            {props.options.map((option) => (
              <Fragment key={option.value}>
                {option.divider && <RadixSelect.Separator className="qm-select-list__divider" />}
                <RadixSelect.Item
                  value={option.value}
                  disabled={option.disabled}
                  textValue={option.textValue}
                  className="qm-select-list__item"
                >
                  {option.dot && (
                    <span
                      aria-hidden="true"
                      className={qmClass(
                        "select-list__dot",
                        option.glow && "select-list__dot--glow",
                      )}
                      style={{ background: option.dot, color: option.dot }}
                    />
                  )}
                  <RadixSelect.ItemText>{option.label}</RadixSelect.ItemText>
                  <RadixSelect.ItemIndicator className="qm-select-list__check">
                    <Check size={15} aria-hidden="true" />
                  </RadixSelect.ItemIndicator>
                </RadixSelect.Item>
              </Fragment>
            ))}
          </RadixSelect.Viewport>
        </RadixSelect.Content>
      </RadixSelect.Portal>
    </RadixSelect.Root>
  );
}
