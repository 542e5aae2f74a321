import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { changeLanguage, initI18n } from "../i18n/i18n";
import {
  TimeZoneNotice,
  shouldShowTimeZoneNotice,
  timeZoneNoticeDismissedKey,
} from "./TimeZoneNotice";

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

const text =
  "This device uses Europe/Berlin, your account uses America/New York. Your days begin and end in the account time zone.";

describe("time-zone notice", () => {
  it.each([
    ["Europe/Paris", "Europe/Berlin", null, false],
    ["Europe/London", "UTC", null, true],
    ["Europe/London", "UTC", "Europe/London|UTC", false],
    ["Europe/London", "Europe/Berlin", "Europe/London|UTC", true],
    ["Mars/Olympus_Mons", "UTC", null, true],
  ])("account %s, device %s, dismissed %j: shown %s", (account, device, dismissed, shown) => {
    expect(shouldShowTimeZoneNotice(account, device, dismissed)).toBe(shown);
  });

  it("saves the device zone, busy while the change is sent", async () => {
    let finish: () => void = () => undefined;
    const onUseDeviceZone = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(
      <TimeZoneNotice
        accountTimeZone="America/New_York"
        deviceZone="Europe/Berlin"
        onUseDeviceZone={onUseDeviceZone}
      />,
    );
    expect(screen.getByText(text)).toBeTruthy();
    const use = screen.getByRole("button", { name: "Use Europe/Berlin" });
    fireEvent.click(use);
    expect(onUseDeviceZone).toHaveBeenCalledWith("Europe/Berlin");
    expect(use).toHaveProperty("disabled", true);
    await act(async () => finish());
    expect(use).toHaveProperty("disabled", false);
  });

  it("hides for this pair of zones when kept as is, and shows again for another pair", () => {
    const view = render(
      <TimeZoneNotice
        accountTimeZone="America/New_York"
        deviceZone="Europe/Berlin"
        onUseDeviceZone={() => Promise.resolve()}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Keep as is" }));
    expect(screen.queryByText(text)).toBeNull();
    expect(sessionStorage.getItem(timeZoneNoticeDismissedKey)).toBe(
      "America/New_York|Europe/Berlin",
    );
    view.rerender(
      <TimeZoneNotice
        accountTimeZone="America/New_York"
        deviceZone="Asia/Tokyo"
        onUseDeviceZone={() => Promise.resolve()}
      />,
    );
    expect(screen.getByRole("button", { name: "Use Asia/Tokyo" })).toBeTruthy();
  });
});
