import "./base.css";

export { qmClass, qmName } from "./qmClass";
export {
  defaultInterfaceStrings,
  InterfaceStringsProvider,
  useInterfaceStrings,
  type InterfaceStrings,
} from "./strings/interfaceStrings";

export { Button, type ButtonProps, type ButtonVariant, type ButtonSize } from "./controls/Button";
export { IconButton, type IconButtonProps } from "./controls/IconButton";
export { Field, useFieldControl, type FieldProps, type FieldControl } from "./controls/Field";
export { Input, PasswordInput, type InputProps } from "./controls/Input";
export {
  Select,
  CompactSelect,
  type SelectOption,
  type SelectProps,
  type CompactSelectOption,
  type CompactSelectProps,
} from "./controls/Select";
export {
  SegmentedControl,
  type SegmentedOption,
  type SegmentedControlProps,
} from "./controls/SegmentedControl";
export { Switch, Checkbox, type ToggleProps } from "./controls/Toggles";

export {
  Card,
  CardHeading,
  SettingsSection,
  type CardProps,
  type CardHeadingProps,
  type SettingsSectionProps,
} from "./surfaces/Card";
export {
  PageHeader,
  TopBarSlotProvider,
  TopBarActionSlot,
  documentTitle,
  type PageHeaderProps,
} from "./surfaces/PageHeader";
export { BrandMark, Emblem } from "./surfaces/BrandMark";

export {
  Notice,
  FormAlert,
  ErrorState,
  EmptyState,
  StatusRegion,
  Skeleton,
  SkipLink,
  type NoticeProps,
  type FormAlertProps,
  type ErrorStateProps,
  type EmptyStateProps,
} from "./feedback/Feedback";

export { Tooltip, type TooltipProps } from "./overlays/Tooltip";
export {
  Dialog,
  ConfirmDialog,
  Sheet,
  type DialogProps,
  type ConfirmDialogProps,
  type SheetProps,
} from "./overlays/Dialog";

export {
  ProgressBar,
  RingChart,
  fillOf,
  type ProgressBarProps,
  type RingChartProps,
  type Fill,
} from "./charts/Progress";

export { DatePicker, type DatePickerProps } from "./date/DatePicker";
export * as calendar from "./date/calendar";

export { Appear, type AppearProps } from "./motion/Appear";
export { useReducedMotion, prefersReducedMotion, hasFinePointer } from "./motion/useReducedMotion";
export { useAnimatedValue, useCountUp } from "./motion/useAnimatedValue";
export { cubicBezier, easeInOutQuad } from "./motion/easing";
export { usePointerLight } from "./motion/usePointerLight";
export { useSlidingIndicator, type IndicatorBox } from "./motion/useSlidingIndicator";
export { useNow } from "./motion/useNow";
