import { RadioGroup } from "radix-ui";
import { useRef, type ReactNode } from "react";
import { useSlidingIndicator } from "../motion/useSlidingIndicator";
import { qmClass } from "../qmClass";
import "./controls.css";

export interface SegmentedOption {
  value: string;
  label: ReactNode;
  disabled?: boolean;
}

export interface SegmentedControlProps {
  options: readonly SegmentedOption[];
  value: string;
  onValueChange: (value: string) => void;
  /** Accessible name of the group. */
  label: string;
  className?: string;
}

/** A radio group in one row; the arrow keys move and wrap around. */
export function SegmentedControl(props: SegmentedControlProps) {
  const ref = useRef<HTMLDivElement>(null);
  const box = useSlidingIndicator(ref, '[data-state="checked"]');
  return (
    <RadioGroup.Root
      ref={ref}
      value={props.value}
      onValueChange={props.onValueChange}
      orientation="horizontal"
      loop
      aria-label={props.label}
      className={qmClass("segmented", props.className)}
    >
      {box && (
        <span
          aria-hidden="true"
          className="qm-segmented__pill"
          style={{ transform: `translateX(${box.left}px)`, width: box.width }}
        />
      )}
      {props.options.map((option) => (
        <RadioGroup.Item
          key={option.value}
          value={option.value}
          disabled={option.disabled}
          className="qm-segmented__item"
        >
          {option.label}
        </RadioGroup.Item>
      ))}
    </RadioGroup.Root>
  );
}
