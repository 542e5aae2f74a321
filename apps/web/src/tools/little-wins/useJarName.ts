import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import type { WinsJar } from "./model/types";

/** A jar's name, or its default name ("Jar No. 01") in the person's language. */
export function useJarName(): (jar: Pick<WinsJar, "number" | "name">) => string {
  const { t } = useTranslation("wins");
  return useCallback(
    (jar) =>
      jar.name?.trim() || t("jar.defaultName", { number: String(jar.number).padStart(2, "0") }),
    [t],
  );
}
