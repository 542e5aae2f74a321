import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { fallbackLanguage } from "../i18n/languages";
import { formatDate, formatInstant, formatMoney, formatRelativeTime } from "./format";
import type { DateStyle, MoneyValue } from "./format";

/** The shared formatters bound to the interface language; they change with it. */
export function useFormat() {
  const { i18n } = useTranslation();
  const locale = i18n.resolvedLanguage ?? i18n.language ?? fallbackLanguage;
  return useMemo(
    () => ({
      locale,
      money: (money: MoneyValue) => formatMoney(money, locale),
      date: (date: string, style?: DateStyle) => formatDate(date, locale, style),
      instant: (
        time: Date | number | string,
        timeZone: string,
        style?: { dateStyle?: DateStyle; timeStyle?: DateStyle },
      ) => formatInstant(time, locale, timeZone, style),
      relative: (time: Date | number | string, now: Date | number = Date.now()) =>
        formatRelativeTime(time, now, locale),
    }),
    [locale],
  );
}
