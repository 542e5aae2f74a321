import { InterfaceStringsProvider, defaultInterfaceStrings } from "@quillmoor/ui";
import type { InterfaceStrings } from "@quillmoor/ui";
import { useMemo } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

type TextKey = Exclude<keyof InterfaceStrings, "language" | "worldNames">;

const textKeys = Object.keys(defaultInterfaceStrings).filter(
  (key): key is TextKey => key !== "language" && key !== "worldNames",
);

/** Hands the shared controls their texts in the current language. */
export function AppInterfaceStrings(props: { children: ReactNode }) {
  const { t, i18n } = useTranslation("common", { useSuspense: false });
  const language = i18n.resolvedLanguage ?? i18n.language ?? defaultInterfaceStrings.language;

  const value = useMemo<InterfaceStrings>(() => {
    const texts = Object.fromEntries(
      textKeys.map((key) => [key, t(`ui.${key}`, { defaultValue: defaultInterfaceStrings[key] })]),
    ) as Record<TextKey, string>;
    const worldNames = Object.fromEntries(
      Object.entries(defaultInterfaceStrings.worldNames).map(([world, name]) => [
        world,
        t(`world.${world}`, { defaultValue: name }),
      ]),
    );
    return { ...texts, language, worldNames };
  }, [t, language]);

  return <InterfaceStringsProvider value={value}>{props.children}</InterfaceStringsProvider>;
}
