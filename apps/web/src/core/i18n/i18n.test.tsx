import { useInterfaceStrings } from "@quillmoor/ui";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { ApiError } from "../api/errors";
import { describeError } from "../api/describeError";
import { AppInterfaceStrings } from "./AppInterfaceStrings";
import {
  changeLanguage,
  currentLanguage,
  followAccountLanguage,
  i18n,
  initI18n,
  loadTranslations,
  translateIfPresent,
} from "./i18n";
import { detectLanguage } from "./languages";
import { startNamespaces } from "./namespaces";

describe("language detection", () => {
  it.each([
    [null, ["de-AT", "en"], "de"],
    [null, ["fr-FR", "it"], "en"],
    [null, ["fr-FR", "DE-ch"], "de"],
    [null, [], "en"],
    ["de", ["en-US"], "de"],
    ["en", ["de-DE"], "en"],
    ["fr", ["de-DE"], "de"],
    ["", ["en-GB"], "en"],
  ])("stored %j with browser languages %j speaks %s", (stored, browser, expected) => {
    expect(detectLanguage(stored, browser)).toBe(expected);
  });
});

describe("translations", () => {
  beforeAll(async () => {
    localStorage.setItem("qm.locale", "de");
    await initI18n();
  });

  afterEach(() => cleanup());

  afterAll(() => localStorage.clear());

  it("starts in the detected language with the start namespaces loaded", () => {
    expect(currentLanguage()).toBe("de");
    expect(document.documentElement.lang).toBe("de");
    for (const namespace of startNamespaces) {
      expect(i18n.hasLoadedNamespace(namespace), namespace).toBe(true);
    }
    expect(i18n.hasLoadedNamespace("todo")).toBe(false);
  });

  it("loads the other namespaces on first use", async () => {
    await i18n.loadNamespaces("todo");
    expect(i18n.hasLoadedNamespace("todo")).toBe(true);
  });

  it("answers an empty text for a key no namespace has", () => {
    expect(translateIfPresent("errors:codes.shelf_on_fire")).toBe("");
    expect(translateIfPresent("errors:codes.aborted")).toBe("Die Anfrage wurde abgebrochen.");
  });

  it("names a missing namespace file", async () => {
    await expect(loadTranslations("de", "calendar")).rejects.toThrow(
      "Missing translations: de/calendar",
    );
  });

  it("switches language, the page's lang and the stored choice together", async () => {
    await changeLanguage("en");
    expect(currentLanguage()).toBe("en");
    expect(document.documentElement.lang).toBe("en");
    expect(localStorage.getItem("qm.locale")).toBe("en");
    await changeLanguage("de");
    expect(localStorage.getItem("qm.locale")).toBe("de");
  });

  it("follows a supported account language and ignores anything else", async () => {
    await followAccountLanguage("fr");
    expect(currentLanguage()).toBe("de");
    await followAccountLanguage("en");
    expect(currentLanguage()).toBe("en");
    expect(localStorage.getItem("qm.locale")).toBe("en");
    await changeLanguage("de");
  });

  it("words errors in the current language, with plurals for the wait", async () => {
    const limited = (retryAfter?: number) =>
      new ApiError({ status: 429, code: "rate_limited", retryAfter });
    expect(describeError(limited(1))).toBe(
      "Zu viele Versuche. Bitte warte 1 Sekunde und versuche es dann noch einmal.",
    );
    expect(describeError(limited(30))).toBe(
      "Zu viele Versuche. Bitte warte 30 Sekunden und versuche es dann noch einmal.",
    );
    await changeLanguage("en");
    expect(describeError(limited(1))).toBe(
      "Too many attempts. Please wait 1 second and try again.",
    );
    expect(describeError(limited(0))).toBe(
      "Too many attempts. Please wait a moment and try again.",
    );
    expect(describeError(limited())).toBe("Too many attempts. Please wait a moment and try again.");
    expect(describeError(new ApiError({ status: 404, code: "not_found", title: "Gone" }))).toBe(
      "This could not be found.",
    );
    expect(describeError(new TypeError("x is undefined"))).toBe(
      "Something unexpected happened. Please try again.",
    );
    await changeLanguage("de");
  });

  it("falls back to the title, then the general sentence, for a code without text", () => {
    const translate = (key: string) => (key === "errors:codes.unexpected_response" ? "Oops" : "");
    const error = new ApiError({ status: 500, code: "server_error", title: "Database is down" });
    expect(describeError(error, translate)).toBe("Database is down");
    expect(describeError(new ApiError({ status: 500, code: "server_error" }), translate)).toBe(
      "Oops",
    );
  });

  it("feeds the shared controls their texts, language and world names", async () => {
    function Probe() {
      const strings = useInterfaceStrings();
      return (
        <p>
          {strings.language} {strings.close} {strings.worldNames.forest}
        </p>
      );
    }
    render(
      <AppInterfaceStrings>
        <Probe />
      </AppInterfaceStrings>,
    );
    expect(screen.getByText("de Schließen Wald")).toBeTruthy();
    await act(() => changeLanguage("en"));
    expect(screen.getByText("en Close Forest")).toBeTruthy();
  });
});
