// The app's toast list. Toasts are kept for what a person needs to act on or
// hear about: errors, warnings, actions, and successes chosen as worth saying.
export type ToastTone = "info" | "success" | "attention" | "error";

export interface ToastAction {
  label: string;
  altText: string;
  run: () => void;
}

export interface Toast {
  id: string;
  title: string;
  description?: string;
  tone: ToastTone;
  /** Milliseconds; Infinity stays until closed. */
  duration: number;
  action?: ToastAction;
  open: boolean;
}

export interface ToastRequest {
  id?: string;
  title: string;
  description?: string;
  tone?: ToastTone;
  duration?: number;
  action?: ToastAction;
  worthSaying?: boolean;
}

export const maxToasts = 4;
export const errorDurationMs = 8000;
export const otherDurationMs = 5000;
export const removeDelayMs = 250;

type Timer = ReturnType<typeof setTimeout>;

export interface ToastStore {
  show(request: ToastRequest): string;
  dismiss(id: string): void;
  remove(id: string): void;
  clear(): void;
  subscribe(listener: () => void): () => void;
  getSnapshot(): readonly Toast[];
}

export function toastDuration(tone: ToastTone, requested?: number): number {
  const limit = tone === "error" ? errorDurationMs : otherDurationMs;
  if (requested === Infinity) return Infinity;
  if (requested === undefined || !(requested > 0)) return limit;
  return Math.min(requested, limit);
}

export function createToastStore(
  setTimer: (run: () => void, ms: number) => Timer = (run, ms) => setTimeout(run, ms),
  clearTimer: (timer: Timer) => void = (timer) => clearTimeout(timer),
): ToastStore {
  let toasts: readonly Toast[] = [];
  let counter = 0;
  const listeners = new Set<() => void>();
  const timers = new Map<string, Timer[]>();

  function publish(next: readonly Toast[]): void {
    toasts = next;
    for (const listener of [...listeners]) listener();
  }

  function stopTimers(id: string): void {
    for (const timer of timers.get(id) ?? []) clearTimer(timer);
    timers.delete(id);
  }

  function addTimer(id: string, timer: Timer): void {
    timers.set(id, [...(timers.get(id) ?? []), timer]);
  }

  function remove(id: string): void {
    stopTimers(id);
    if (toasts.some((toast) => toast.id === id)) publish(toasts.filter((toast) => toast.id !== id));
  }

  function dismiss(id: string): void {
    const toast = toasts.find((entry) => entry.id === id);
    if (!toast || !toast.open) return;
    stopTimers(id);
    publish(toasts.map((entry) => (entry.id === id ? { ...entry, open: false } : entry)));
    addTimer(
      id,
      setTimer(() => remove(id), removeDelayMs),
    );
  }

  function show(request: ToastRequest): string {
    counter += 1;
    const id = request.id ?? `toast-${counter}`;
    const tone = request.tone ?? "info";
    if ((tone === "success" || tone === "info") && !request.action && !request.worthSaying) {
      return id;
    }
    const toast: Toast = {
      id,
      title: request.title,
      description: request.description,
      tone,
      duration: toastDuration(tone, request.duration),
      action: request.action,
      open: true,
    };
    stopTimers(id);
    const others = toasts.filter((entry) => entry.id !== id);
    const kept = [...others, toast].slice(-maxToasts);
    for (const dropped of others) {
      if (!kept.includes(dropped)) stopTimers(dropped.id);
    }
    publish(kept);
    if (Number.isFinite(toast.duration)) {
      addTimer(
        id,
        setTimer(() => dismiss(id), toast.duration),
      );
    }
    return id;
  }

  return {
    show,
    dismiss,
    remove,
    clear() {
      for (const id of [...timers.keys()]) stopTimers(id);
      publish([]);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    getSnapshot: () => toasts,
  };
}

/** The page's toasts. */
export const toasts = createToastStore();
export const showToast = (request: ToastRequest): string => toasts.show(request);
