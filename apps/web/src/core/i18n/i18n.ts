import i18next from "i18next";
import type { BackendModule, ReadCallback, ResourceKey } from "i18next";
import ICU from "i18next-icu";
import { initReactI18next } from "react-i18next";
import {
  browserLanguages,
  detectLanguage,
  fallbackLanguage,
  isSupportedLanguage,
  readStoredLanguage,
  storeLanguage,
  supportedLanguages,
} from "./languages";
import type { Language } from "./languages";
import { defaultNamespace, startNamespaces } from "./namespaces";

type TranslationLoaders = Record<string, () => Promise<ResourceKey>>;

// Translations travel inside the bundle as modules: the desktop shell serves the
// app from its own scheme, where fetching files at run time is not possible.
const bundledTranslations: TranslationLoaders = import.meta.glob<ResourceKey>(
  "../../locales/*/*.json",
  { import: "default" },
);

export function loadTranslations(
  language: string,
  namespace: string,
  loaders: TranslationLoaders = bundledTranslations,
): Promise<ResourceKey> {
  const load = loaders[`../../locales/${language}/${namespace}.json`];
  if (!load) {
    return Promise.reject(new Error(`Missing translations: ${language}/${namespace}`));
  }
  return load();
}

const bundleBackend: BackendModule = {
  type: "backend",
  init() {},
  read(language: string, namespace: string, callback: ReadCallback) {
    loadTranslations(language, namespace).then(
      (resources) => callback(null, resources),
      // A missing file stays missing: no retry.
      (error: unknown) => callback(error instanceof Error ? error : String(error), false),
    );
  },
};

/** The app's one translation service. */
export const i18n = i18next.createInstance();
i18n.use(bundleBackend).use(new ICU()).use(initReactI18next);

let starting: Promise<void> | undefined;

function setDocumentLanguage(language: string): void {
  if (typeof document !== "undefined") document.documentElement.lang = language;
}

/** Starts the translations once; later calls wait for the same start. */
export function initI18n(language?: Language): Promise<void> {
  starting ??= (async () => {
    const chosen = language ?? detectLanguage(readStoredLanguage(), browserLanguages());
    await i18n.init({
      lng: chosen,
      fallbackLng: fallbackLanguage,
      supportedLngs: [...supportedLanguages],
      ns: [...startNamespaces],
      defaultNS: defaultNamespace,
      interpolation: { escapeValue: false },
      returnNull: false,
      react: { useSuspense: true },
    });
    setDocumentLanguage(chosen);
  })();
  return starting;
}

/** The language the interface shows now: the resolved one, else the chosen one. */
export function currentLanguage(): Language | undefined {
  const language = i18n.resolvedLanguage ?? i18n.language;
  return isSupportedLanguage(language) ? language : undefined;
}

export async function changeLanguage(language: Language): Promise<void> {
  if (i18n.language !== language) await i18n.changeLanguage(language);
  setDocumentLanguage(language);
  storeLanguage(language);
}

/**
 * The text of a key, or "" when no loaded namespace has it; lets callers fall
 * back to their own wording instead of showing a key.
 */
export function translateIfPresent(key: string, values?: Record<string, unknown>): string {
  return i18n.t(key, { ...values, defaultValue: "" });
}

/** Follows the language saved with the account once it has loaded. */
export async function followAccountLanguage(locale: unknown): Promise<void> {
  if (isSupportedLanguage(locale) && locale !== currentLanguage()) await changeLanguage(locale);
}
