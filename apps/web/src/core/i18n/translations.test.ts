// Every namespace speaks both languages with the same keys, and every message
// is valid ICU using the same inserted values in English and German.
import { defaultInterfaceStrings } from "@quillmoor/ui";
import { IntlMessageFormat } from "intl-messageformat";
import { describe, expect, it } from "vitest";
import { supportedLanguages } from "./languages";
import { namespaces } from "./namespaces";

const files = import.meta.glob<Record<string, unknown>>("../../locales/*/*.json", {
  import: "default",
  eager: true,
});

function messagesOf(value: unknown, prefix = ""): Map<string, string> {
  const messages = new Map<string, string>();
  if (typeof value === "string") {
    messages.set(prefix, value);
  } else if (Array.isArray(value)) {
    value.forEach((item, index) => {
      for (const entry of messagesOf(item, `${prefix}[${index}]`)) messages.set(...entry);
    });
  } else if (value !== null && typeof value === "object") {
    for (const [key, item] of Object.entries(value)) {
      for (const entry of messagesOf(item, prefix ? `${prefix}.${key}` : key)) {
        messages.set(...entry);
      }
    }
  }
  return messages;
}

// Names of the values a message inserts, read from its syntax tree.
function argumentNames(elements: unknown, names = new Set<string>()): Set<string> {
  if (!Array.isArray(elements)) return names;
  for (const element of elements as Record<string, unknown>[]) {
    if (element.type !== 0 && typeof element.value === "string") names.add(element.value);
    if (element.options && typeof element.options === "object") {
      for (const option of Object.values(element.options as Record<string, { value: unknown }>)) {
        argumentNames(option.value, names);
      }
    }
    if (element.children) argumentNames(element.children, names);
  }
  return names;
}

function file(language: string, namespace: string): unknown {
  return files[`../../locales/${language}/${namespace}.json`];
}

describe("translation files", () => {
  it.each(namespaces.map((namespace) => [namespace]))("%s matches in every language", (ns) => {
    const english = messagesOf(file("en", ns));
    for (const language of supportedLanguages) {
      expect(file(language, ns), `${language}/${ns}.json`).toBeTypeOf("object");
      const messages = messagesOf(file(language, ns));
      expect([...messages.keys()].sort()).toEqual([...english.keys()].sort());
      for (const [key, message] of messages) {
        expect(key, "plurals live inside messages").not.toMatch(/_(zero|one|two|few|many|other)$/);
        const ast = new IntlMessageFormat(message, language).getAst();
        const englishAst = new IntlMessageFormat(english.get(key) ?? "", "en").getAst();
        expect([...argumentNames(ast)].sort(), `${language} ${ns}:${key}`).toEqual(
          [...argumentNames(englishAst)].sort(),
        );
      }
    }
  });

  it("holds the shared controls' English defaults verbatim", () => {
    const common = file("en", "common") as { ui: Record<string, string>; world: unknown };
    const { language, worldNames, ...texts } = defaultInterfaceStrings;
    expect(language).toBe("en");
    expect(common.ui).toEqual(texts);
    expect(common.world).toEqual(worldNames);
  });
});
