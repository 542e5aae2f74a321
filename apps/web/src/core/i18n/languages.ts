// The interface languages and how the app picks one.

export const supportedLanguages = ["en", "de"] as const;
export type Language = (typeof supportedLanguages)[number];
export const fallbackLanguage: Language = "en";
export const localeStorageKey = "qm.locale";

export function isSupportedLanguage(value: unknown): value is Language {
  return value === "en" || value === "de";
}

/**
 * The stored choice when it is supported; else the first browser language whose
 * primary part we speak (de-AT speaks German); else English.
 */
export function detectLanguage(
  stored: string | null | undefined,
  browserLanguages: readonly string[],
): Language {
  if (isSupportedLanguage(stored)) return stored;
  for (const tag of browserLanguages) {
    const primary = tag.split("-")[0]?.toLowerCase();
    if (isSupportedLanguage(primary)) return primary;
  }
  return fallbackLanguage;
}

export function readStoredLanguage(): string | null {
  try {
    return localStorage.getItem(localeStorageKey);
  } catch {
    return null;
  }
}

export function storeLanguage(language: Language): void {
  try {
    localStorage.setItem(localeStorageKey, language);
  } catch {
    // Storage may be full or disabled; the language then lasts for this page only.
  }
}

export function browserLanguages(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  if (navigator.languages && navigator.languages.length > 0) return navigator.languages;
  return navigator.language ? [navigator.language] : [];
}
