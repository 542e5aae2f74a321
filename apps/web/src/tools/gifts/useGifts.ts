// What every part of the gift list needs beside the board: its writes with
// their notices, the look the person chose, the money format and the discreet
// mode.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { newId } from "../../core/outbox/newId";
import { submitMutation } from "../../core/sync/sync";
import { useProfileChange } from "../../app/useProfileChange";
import { useMe } from "../../core/session/account";
import { currencyOf, formatMoney, moneyLanguage } from "../../core/money/money";
import type { Currency, MoneyLanguage } from "../../core/money/money";
import { useWriter } from "../../core/sync/useWriter";
import type { WriteNotice, WriteOutcome } from "../../core/sync/write";
import { useToday } from "../../core/time/TodayProvider";
import { createTargetWriter } from "../pocket/sorting";
import { createGiftRecord, removeGiftRecord, updateGiftRecord } from "./api";
import type { GiftWriteContext } from "./api";
import { bookGift } from "./booking";
import type { Gift, GiftKind } from "./model/types";

export interface GiftWrites {
  /** The new record's id comes back at once, before the service has answered. */
  create: (
    kind: GiftKind,
    fields: Record<string, unknown>,
  ) => { id: string; outcome: Promise<WriteOutcome> };
  update: (kind: GiftKind, id: string, fields: Record<string, unknown>) => Promise<WriteOutcome>;
  remove: (kind: GiftKind, id: string) => Promise<WriteOutcome>;
  /** Books the gift's price as today's expense in the budget planner; true when booked. */
  book: (gift: Gift, personName: string | null) => Promise<boolean>;
}

export function useNotify(): (notice: WriteNotice) => void {
  return useCallback(
    (notice: WriteNotice) =>
      toasts.show({ title: notice.title, description: notice.text, tone: notice.tone }),
    [],
  );
}

export function useGiftWrites(): GiftWrites {
  const queryClient = useQueryClient();
  const { t } = useTranslation("gifts");
  const { t: habitT } = useTranslation("habits");
  const notify = useNotify();
  const write = useWriter(notify);
  const today = useToday();
  return useMemo(() => {
    const context: GiftWriteContext = {
      queryClient,
      write,
      label: t("title"),
      failure: t("saveFailed"),
      notLoaded: t("notLoaded"),
      notify,
      now: () => new Date().toISOString(),
      today: () => today,
    };
    const targets = createTargetWriter({
      queryClient,
      submit: submitMutation,
      label: t("title"),
      habitTexts: (key, values) => habitT(key, values),
      today: () => today,
      now: context.now,
      newId,
    });
    return {
      create: (kind, fields) => createGiftRecord(context, kind, fields),
      update: (kind, id, fields) => updateGiftRecord(context, kind, id, fields),
      remove: (kind, id) => removeGiftRecord(context, kind, id),
      book: (gift, personName) =>
        bookGift(
          {
            targets,
            markBooked: (id) => updateGiftRecord(context, "gifts", id, { booked: true }),
            toast: (request) => toasts.show(request),
            describe: (error) => describeError(error),
            texts: {
              description: (title, person) => t("booking.description", { gift: title, person }),
              done: t("booking.done"),
              failure: t("saveFailed"),
            },
          },
          gift,
          personName,
        ),
    };
  }, [queryClient, write, notify, t, habitT, today]);
}

export interface GiftLook {
  winter: boolean;
  snow: boolean;
  figures: boolean;
  currency: Currency;
}

export function readGiftLook(preferences: unknown): GiftLook {
  const all =
    preferences !== null && typeof preferences === "object"
      ? (preferences as Record<string, unknown>)
      : {};
  const own = all.gifts !== null && typeof all.gifts === "object" ? all.gifts : {};
  const record = own as Record<string, unknown>;
  return {
    winter: record.winter !== false,
    snow: record.snow !== false,
    figures: record.figures !== false,
    currency: currencyOf(record.currency),
  };
}

export function useGiftLook(): [GiftLook, (change: Partial<GiftLook>) => void] {
  const me = useMe();
  const save = useProfileChange();
  const look = useMemo(() => readGiftLook(me.preferences), [me.preferences]);
  const change = useCallback(
    (next: Partial<GiftLook>) =>
      // The preference is one object: the fields not changed go along as they are.
      void save({ preferences: { gifts: { ...look, ...next } } }).catch(() => undefined),
    [save, look],
  );
  return [look, change];
}

export interface Money {
  language: MoneyLanguage;
  format: (cents: number) => string;
}

export function useMoney(currency: Currency): Money {
  const { i18n } = useTranslation();
  const language = moneyLanguage(i18n.resolvedLanguage ?? i18n.language);
  return useMemo(
    () => ({ language, format: (cents: number) => formatMoney(cents, currency, language) }),
    [language, currency],
  );
}

export const discreetKey = "qm.gifts.discreet";
const discreetListeners = new Set<() => void>();

function readDiscreet(): boolean {
  try {
    return localStorage.getItem(discreetKey) === "1";
  } catch {
    return false;
  }
}

function subscribeDiscreet(listener: () => void): () => void {
  discreetListeners.add(listener);
  const fromOtherWindow = (event: StorageEvent) => {
    if (event.key === discreetKey) listener();
  };
  window.addEventListener("storage", fromOtherWindow);
  return () => {
    discreetListeners.delete(listener);
    window.removeEventListener("storage", fromOtherWindow);
  };
}

export function setDiscreet(on: boolean): void {
  try {
    if (on) localStorage.setItem(discreetKey, "1");
    else localStorage.removeItem(discreetKey);
  } catch {
    // Without storage the mode lasts as long as this page.
  }
  applyDiscreet(on);
  for (const listener of discreetListeners) listener();
}

function applyDiscreet(on: boolean): void {
  document.documentElement.toggleAttribute("data-gifts-discreet", on);
}

/** Whether names and ideas are blurred; the document root carries the mode while it is on. */
export function useDiscreet(): boolean {
  const on = useSyncExternalStore(subscribeDiscreet, readDiscreet, () => false);
  useEffect(() => applyDiscreet(on), [on]);
  return on;
}
