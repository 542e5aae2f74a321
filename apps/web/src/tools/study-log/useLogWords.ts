// Words and numbers of the log in the person's language and zone.
import { useTranslation } from "react-i18next";
import { fallbackLanguage } from "../../core/i18n/languages";
import { useTimeZone } from "../../core/time/TodayProvider";
import { durationParts } from "../pomodoro-timer/model/phases";

export function useLogWords() {
  const { t, i18n } = useTranslation("studyLog");
  const locale = i18n.resolvedLanguage ?? i18n.language ?? fallbackLanguage;
  const zone = useTimeZone();
  const dateText = (date: string, options: Intl.DateTimeFormatOptions) =>
    new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" }).format(
      new Date(`${date}T12:00:00Z`),
    );
  return {
    t,
    locale,
    zone,
    duration: (seconds: number) => t("timer.duration", durationParts(seconds)),
    dateText,
    timeText: (instant: string | number) =>
      new Intl.DateTimeFormat(locale, { timeStyle: "short", timeZone: zone }).format(
        new Date(instant),
      ),
    compare: (a: string, b: string) => a.localeCompare(b, locale),
  };
}

export type LogWords = ReturnType<typeof useLogWords>;
