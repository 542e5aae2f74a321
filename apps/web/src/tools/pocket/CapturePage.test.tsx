import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { changeLanguage, initI18n } from "../../core/i18n/i18n";
import { MeProvider, type Me } from "../../core/session/account";
import { TodayProvider } from "../../core/time/TodayProvider";
import type * as Shell from "../../desktop/shell";
import { CapturePage } from "./CapturePage";

const shell = vi.hoisted(() => ({ hide: vi.fn(() => Promise.resolve()) }));
const stored = vi.hoisted(() => ({ resolve: () => {} }));

vi.mock("../../desktop/shell", async (original) => ({
  ...(await original<typeof Shell>()),
  desktop: {
    windows: {
      hide: shell.hide,
      close: () => Promise.resolve(),
      minimize: () => Promise.resolve(),
      setAlwaysOnTop: () => Promise.resolve(),
      startDragging: () => Promise.resolve(),
      startResizeDragging: () => Promise.resolve(),
    },
  },
}));

// A line whose storing has not finished until the test says so.
vi.mock("./usePocket", () => ({
  usePocketFlows: () => ({
    capture: () => ({
      outcome: new Promise<void>((resolve) => {
        stored.resolve = resolve;
      }),
    }),
    sendStraight: () => Promise.resolve(),
    where: () => "",
  }),
}));

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
});

afterEach(() => {
  cleanup();
  shell.hide.mockClear();
});

const me: Me = {
  id: "me",
  email: "ada@example.test",
  name: "Ada",
  email_verified: true,
  verify_grace_until: null,
  locale: "en",
  timezone: "UTC",
  theme: "forest",
  font_scale: 100,
  role: "user",
  preferences: {},
};

const flush = () => act(() => new Promise((done) => setTimeout(done, 0)));

describe("closing the capture window", () => {
  it.each([
    ["Esc", () => fireEvent.keyDown(window, { key: "Escape" })],
    [
      "the frame's close button",
      () => fireEvent.click(screen.getByRole("button", { name: "Close window" })),
    ],
  ])(
    "by %s waits for the line still being stored, then hides it emptied",
    async (_way, closeIt) => {
      render(
        <QueryClientProvider client={new QueryClient()}>
          <MeProvider value={me}>
            <TodayProvider timeZone="UTC">
              <CapturePage />
            </TodayProvider>
          </MeProvider>
        </QueryClientProvider>,
      );
      const field = await screen.findByRole("textbox", { name: "Into the pocket" });
      fireEvent.change(field, { target: { value: "A thought on the way" } });
      fireEvent.keyDown(field, { key: "Enter" });

      fireEvent.change(field, { target: { value: "Half a thought" } });

      closeIt();
      await flush();
      expect(shell.hide).not.toHaveBeenCalled();

      stored.resolve();
      await flush();
      expect(shell.hide).toHaveBeenCalledTimes(1);
      // Shown again by the next shortcut, it starts empty.
      expect(field).toHaveProperty("value", "");
      expect(screen.queryByRole("list", { name: "Caught" })).toBeNull();
    },
  );
});
