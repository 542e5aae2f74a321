import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { changeLanguage, initI18n } from "../../core/i18n/i18n";
import { TodayProvider } from "../../core/time/TodayProvider";
import { todoQueryKey } from "./api";
import type { TodoBoard } from "./model/types";
import { TodoPage } from "./TodoPage";

beforeAll(async () => {
  await initI18n("en");
  await changeLanguage("en");
});

afterEach(cleanup);

function board(today: string): TodoBoard {
  return {
    today,
    lists: [{ id: "inbox", name: "Inbox", position: 0, color: null }],
    todos: [],
    steps: [],
    day: null,
  };
}

function chip(name: string) {
  return screen.getByRole("button", { name, pressed: true });
}

describe("the quick add line", () => {
  it("starts on the view's day and on the new today once the day has turned", async () => {
    const queryClient = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
    queryClient.setQueryData(todoQueryKey, board("2026-12-16"));
    render(
      <QueryClientProvider client={queryClient}>
        <TodayProvider timeZone="UTC">
          <TodoPage />
        </TodayProvider>
      </QueryClientProvider>,
    );
    const views = await screen.findByRole("navigation", { name: "Views and lists" });
    expect(chip("Today")).toBeTruthy();

    fireEvent.click(within(views).getByRole("button", { name: "Tomorrow" }));
    expect(chip("Tomorrow")).toBeTruthy();
    fireEvent.click(within(views).getByRole("button", { name: "Today" }));
    expect(chip("Today")).toBeTruthy();

    act(() => queryClient.setQueryData(todoQueryKey, board("2026-12-17")));
    await screen.findByRole("heading", { name: "Today · Dec 17" });
    expect(chip("Today")).toBeTruthy();
  });
});
