import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
  Outlet,
  RouterProvider,
} from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "../../appearance/ThemeProvider";
import { changeLanguage, initI18n } from "../../core/i18n/i18n";
import { MeProvider, type Me } from "../../core/session/account";
import { TodayProvider } from "../../core/time/TodayProvider";
import { ActionsMenu } from "./components/ActionsMenu";
import { HabitTrackerPage } from "./HabitTrackerPage";
import { entriesRange, habitQueryKeys } from "./model/reads";
import type { HabitRecord } from "./model/records";
import { habitSearch } from "./tool";

const today = "2026-12-16";
let contentWidth = 1280;

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
  // The page lays itself out by its measured width.
  globalThis.ResizeObserver = class {
    constructor(private readonly callback: ResizeObserverCallback) {}
    observe(target: Element) {
      this.callback(
        [{ target, contentRect: { width: contentWidth } } as unknown as ResizeObserverEntry],
        this as unknown as ResizeObserver,
      );
    }
    unobserve() {}
    disconnect() {}
  };
});

afterEach(cleanup);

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

function habit(id: string, name: string, sortOrder: number): HabitRecord {
  return {
    id,
    name,
    icon: null,
    start_date: "2026-12-01",
    waiting_since: null,
    settled_at: null,
    sort_order: sortOrder,
    schedules: [
      {
        id: `${id}-s`,
        habit_id: id,
        frequency: "daily",
        target: 1,
        effective_from: "2026-12-01",
        created_at: "",
        updated_at: "",
        deleted_at: null,
      },
    ],
    archive_periods: [],
    created_at: "2026-11-01T08:00:00Z",
    updated_at: "",
    deleted_at: null,
  };
}

function renderPage(path = "/tools/habit-tracker") {
  const queryClient = new QueryClient({
    defaultOptions: { queries: { staleTime: Infinity, retry: false } },
  });
  const habits = [habit("a", "Read", 0), habit("b", "Walk", 1), habit("c", "Stretch", 2)];
  queryClient.setQueryData(habitQueryKeys.list, habits);
  queryClient.setQueryData(habitQueryKeys.entries(entriesRange(habits, today).from), []);
  const root = createRootRoute({ component: Outlet });
  const page = createRoute({
    getParentRoute: () => root,
    path: "/tools/habit-tracker",
    validateSearch: habitSearch,
    component: HabitTrackerPage,
  });
  const history = createMemoryHistory({ initialEntries: [path] });
  const router = createRouter({ routeTree: root.addChildren([page]), history });
  render(
    <QueryClientProvider client={queryClient}>
      <MeProvider value={me}>
        <ThemeProvider account={{ theme: "forest" }}>
          <TodayProvider timeZone="UTC">
            <RouterProvider router={router} />
          </TodayProvider>
        </ThemeProvider>
      </MeProvider>
    </QueryClientProvider>,
  );
  return { router, history, queryClient };
}

function layout(): string | null {
  return document.querySelector(".qm-ht-page")?.getAttribute("data-layout") ?? null;
}

// Rendering the whole page is slow on a busy machine.
describe("the tracker page", { timeout: 30_000 }, () => {
  it.each([
    [1023, "compact"],
    [1024, "regular"],
    [1740, "journey"],
  ])("lays out a content width of %s px as %s", async (width, expected) => {
    contentWidth = width;
    renderPage();
    await screen.findByRole("heading", { name: "Monthly Growth" });
    expect(layout()).toBe(expected);
    expect(screen.queryByRole("heading", { name: "Your Journey" }) !== null).toBe(
      expected === "journey",
    );
    contentWidth = 1280;
  });

  it("keeps tab and filter in the address, replacing it and leaving defaults out", async () => {
    const { router, history } = renderPage("/tools/habit-tracker?show=bogus");
    await screen.findByRole("heading", { name: "Monthly Growth" });
    const entries = history.length;
    fireEvent.click(screen.getByRole("tab", { name: "Weekly / Monthly" }));
    await waitFor(() =>
      expect(JSON.stringify(router.state.location.search)).toBe('{"view":"weekly-monthly"}'),
    );
    fireEvent.click(screen.getByRole("tab", { name: "Daily" }));
    await waitFor(() => expect(router.state.location.search).toEqual({}));
    expect(router.state.location.href).toBe("/tools/habit-tracker");
    expect(history.length).toBe(entries);
  });

  it("moves a habit with Alt and the arrow keys and keeps the grip focused", async () => {
    const { queryClient } = renderPage();
    // The service takes the order and answers the list as it now stands.
    vi.stubGlobal("fetch", async (input: RequestInfo | URL) => {
      const url = String(input instanceof Request ? input.url : input);
      const data = url.includes("/habits/order")
        ? null
        : url.includes("/habit-entries")
          ? []
          : queryClient.getQueryData(habitQueryKeys.list);
      return new Response(JSON.stringify({ data }), {
        status: 200,
        headers: { "Content-Type": "application/json" },
      });
    });
    const grip = await screen.findByRole("button", {
      name: "Move Read (drag, or Alt + arrow keys)",
    });
    grip.focus();
    fireEvent.keyDown(grip, { key: "ArrowDown", altKey: true });
    await waitFor(() =>
      expect(
        queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list)?.map((h) => h.name),
      ).toEqual(["Walk", "Read", "Stretch"]),
    );
    const names = [...document.querySelectorAll(".qm-ht-table .qm-ht-row__name")].map(
      (cell) => cell.textContent,
    );
    expect(names).toEqual(["Walk", "Read", "Stretch"]);
    expect(document.activeElement?.getAttribute("data-grip")).toBe("a");
    // Without Alt the arrows do nothing; the first row does not move up.
    fireEvent.keyDown(screen.getByRole("button", { name: /^Move Walk/ }), { key: "ArrowUp" });
    fireEvent.keyDown(screen.getByRole("button", { name: /^Move Walk/ }), {
      key: "ArrowUp",
      altKey: true,
    });
    expect(
      queryClient.getQueryData<HabitRecord[]>(habitQueryKeys.list)?.map((h) => h.name),
    ).toEqual(["Walk", "Read", "Stretch"]);
    vi.unstubAllGlobals();
  });
});

describe("the actions menu", () => {
  it("opens above near the window's bottom and closes on Escape and outside presses", () => {
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(400);
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(800);
    const run = vi.fn();
    render(<ActionsMenu label="Open actions for Read" items={[{ label: "Edit Habit", run }]} />);
    const button = screen.getByRole("button", { name: "Open actions for Read" });
    button.getBoundingClientRect = () =>
      ({ top: 330, bottom: 350, left: 700, right: 790, width: 90, height: 20 }) as DOMRect;
    fireEvent.click(button);
    const menu = screen.getByRole("menu");
    expect(menu.getAttribute("data-side")).toBe("above");
    expect(menu.style.left).toBe("618px");
    act(() => {
      fireEvent.keyDown(document, { key: "Escape" });
    });
    expect(screen.queryByRole("menu")).toBeNull();

    button.getBoundingClientRect = () =>
      ({ top: 30, bottom: 50, left: 10, right: 40, width: 30, height: 20 }) as DOMRect;
    fireEvent.click(button);
    expect(screen.getByRole("menu").getAttribute("data-side")).toBe("below");
    expect(screen.getByRole("menu").style.left).toBe("12px");
    act(() => {
      fireEvent.pointerDown(document.body);
    });
    expect(screen.queryByRole("menu")).toBeNull();
    vi.restoreAllMocks();
  });
});
