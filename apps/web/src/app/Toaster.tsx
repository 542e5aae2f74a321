import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from "lucide-react";
import { Toast as RadixToast } from "radix-ui";
import { useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { toasts as appToasts } from "./toasts";
import type { Toast, ToastStore } from "./toasts";

function ToneIcon(props: { tone: Toast["tone"] }) {
  const size = 18;
  if (props.tone === "success") return <CircleCheck size={size} aria-hidden="true" />;
  if (props.tone === "error") return <CircleAlert size={size} aria-hidden="true" />;
  if (props.tone === "attention") return <TriangleAlert size={size} aria-hidden="true" />;
  return <Info size={size} aria-hidden="true" />;
}

/** The toast list at the bottom right; timing lives in the store, so Radix never closes on its own. */
export function Toaster(props: { store?: ToastStore }) {
  const store = props.store ?? appToasts;
  const { t } = useTranslation("common");
  const list = useSyncExternalStore(store.subscribe, store.getSnapshot, store.getSnapshot);
  return (
    <RadixToast.Provider swipeDirection="right" duration={Infinity} label={t("toast.region")}>
      {list.map((toast) => (
        <RadixToast.Root
          key={toast.id}
          className="qm-toast"
          data-tone={toast.tone}
          open={toast.open}
          type={toast.tone === "error" ? "foreground" : "background"}
          onOpenChange={(open) => {
            if (!open) store.dismiss(toast.id);
          }}
        >
          <span className="qm-toast__icon">
            <ToneIcon tone={toast.tone} />
          </span>
          <div className="qm-toast__body">
            <RadixToast.Title className="qm-toast__title">{toast.title}</RadixToast.Title>
            {toast.description && (
              <RadixToast.Description className="qm-toast__description">
                {toast.description}
              </RadixToast.Description>
            )}
          </div>
          {toast.action && (
            <RadixToast.Action
              className="qm-button qm-button--sm"
              altText={toast.action.altText}
              aria-label={toast.action.altText}
              onClick={toast.action.run}
            >
              {toast.action.label}
            </RadixToast.Action>
          )}
          <RadixToast.Close className="qm-toast__close" aria-label={t("toast.dismiss")}>
            <X size={16} aria-hidden="true" />
          </RadixToast.Close>
        </RadixToast.Root>
      ))}
      <RadixToast.Viewport className="qm-toast-viewport" />
    </RadixToast.Provider>
  );
}
