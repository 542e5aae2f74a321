import { X } from "lucide-react";
import { Dialog as RadixDialog } from "radix-ui";
import type { ReactNode } from "react";
import { Button } from "../controls/Button";
import { qmClass } from "../qmClass";
import { useInterfaceStrings } from "../strings/interfaceStrings";
import "./overlays.css";

export interface DialogProps {
  open?: boolean;
  defaultOpen?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** An element that opens the dialog (rendered as the trigger). */
  trigger?: ReactNode;
  title: string;
  /** Read after the title; a hidden copy of the title stands in when absent. */
  description?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  size?: "sm" | "md" | "lg";
  hideClose?: boolean;
  className?: string;
}

export function Dialog(props: DialogProps) {
  const strings = useInterfaceStrings();
  return (
    <RadixDialog.Root
      open={props.open}
      defaultOpen={props.defaultOpen}
      onOpenChange={props.onOpenChange}
    >
      {props.trigger && <RadixDialog.Trigger asChild>{props.trigger}</RadixDialog.Trigger>}
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="qm-dialog-backdrop" />
        <RadixDialog.Content
          className={qmClass(
            "dialog",
            "glass",
            "glass--solid",
            `dialog--${props.size ?? "md"}`,
            props.className,
          )}
        >
          <RadixDialog.Title className="qm-dialog__title">{props.title}</RadixDialog.Title>
          {props.description ? (
            <RadixDialog.Description className="qm-dialog__description">
              {props.description}
            </RadixDialog.Description>
          ) : (
            <RadixDialog.Description className="qm-visually-hidden">
              {props.title}
            </RadixDialog.Description>
          )}
          {props.children && <div className="qm-dialog__body">{props.children}</div>}
          {props.footer && <div className="qm-dialog__footer">{props.footer}</div>}
          {!props.hideClose && (
            <RadixDialog.Close className="qm-dialog__close" aria-label={strings.close}>
              <X size={18} aria-hidden="true" />
            </RadixDialog.Close>
          )}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description?: ReactNode;
  /** A quieter line under the description. */
  note?: ReactNode;
  confirmLabel: string;
  tone?: "brand" | "danger";
  onConfirm: () => void;
  loading?: boolean;
}

export function ConfirmDialog(props: ConfirmDialogProps) {
  const strings = useInterfaceStrings();
  return (
    <Dialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={props.title}
      description={props.description}
      size="sm"
      hideClose
      footer={
        <>
          <Button variant="quiet" onClick={() => props.onOpenChange(false)}>
            {strings.cancel}
          </Button>
          <Button
            variant={props.tone === "danger" ? "danger" : "brand"}
            loading={props.loading}
            onClick={props.onConfirm}
          >
            {props.confirmLabel}
          </Button>
        </>
      }
    >
      {props.note && <p className="qm-dialog__note">{props.note}</p>}
    </Dialog>
  );
}

export interface SheetProps {
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  trigger?: ReactNode;
  title: string;
  hideTitle?: boolean;
  description?: ReactNode;
  side?: "right" | "left" | "bottom";
  children?: ReactNode;
  className?: string;
}

export function Sheet(props: SheetProps) {
  const strings = useInterfaceStrings();
  return (
    <RadixDialog.Root open={props.open} onOpenChange={props.onOpenChange}>
      {props.trigger && <RadixDialog.Trigger asChild>{props.trigger}</RadixDialog.Trigger>}
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="qm-dialog-backdrop" />
        <RadixDialog.Content
          className={qmClass(
            "sheet",
            "glass",
            "glass--solid",
            `sheet--${props.side ?? "right"}`,
            props.className,
          )}
        >
          <RadixDialog.Title className={props.hideTitle ? "qm-visually-hidden" : "qm-sheet__title"}>
            {props.title}
          </RadixDialog.Title>
          {props.description ? (
            <RadixDialog.Description className="qm-sheet__description">
              {props.description}
            </RadixDialog.Description>
          ) : (
            <RadixDialog.Description className="qm-visually-hidden">
              {props.title}
            </RadixDialog.Description>
          )}
          <div className="qm-sheet__body">{props.children}</div>
          <RadixDialog.Close className="qm-dialog__close" aria-label={strings.close}>
            <X size={18} aria-hidden="true" />
          </RadixDialog.Close>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
