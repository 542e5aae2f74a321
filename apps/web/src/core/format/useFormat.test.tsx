import { act, renderHook } from "@testing-library/react";
import { beforeAll, expect, it } from "vitest";
import { changeLanguage, initI18n } from "../i18n/i18n";
import { useFormat } from "./useFormat";

beforeAll(async () => {
  await initI18n("de");
  await changeLanguage("de");
});

it("formats in the interface language and follows a change of it", async () => {
  const { result } = renderHook(() => useFormat());
  const amount = { amount_cents: 123456, currency: "EUR" };
  expect(result.current.money(amount).replace(/\s/g, " ")).toBe("1.234,56 €");
  expect(result.current.date("2026-12-31")).toBe("31. Dezember 2026");
  await act(() => changeLanguage("en"));
  expect(result.current.money(amount)).toBe("€1,234.56");
  expect(
    result.current.relative(Date.parse("2026-05-09T12:00:00Z"), Date.parse("2026-05-10T12:00:00Z")),
  ).toBe("yesterday");
});
