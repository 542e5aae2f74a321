import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../../core/api/errors";
import type { SubmitInput, SubmitResult } from "../../core/outbox/submit";
import { createChain, type WriteNotice } from "../../core/sync/write";
import type { TransactionBody } from "./model/changes";
import type {
  BudgetsRecord,
  CategoryRecord,
  DebtRecord,
  RuleRecord,
  TransactionRecord,
} from "./model/types";
import { createPendingIds } from "./pendingIds";
import { createFinanceWrites, financeKeys, transactionBody } from "./writes";

const now = "2026-03-14T09:00:00.000Z";
const stamp = {
  created_at: "2026-03-01T10:00:00Z",
  updated_at: "2026-03-01T10:00:00Z",
  deleted_at: null,
};

function booking(id: string, over: Partial<TransactionRecord> = {}): TransactionRecord {
  return {
    id,
    ...stamp,
    kind: "expense",
    description: id,
    amount: { amount_cents: 1000, currency: "CHF" },
    booked_on: "2026-03-10",
    category_id: null,
    goal_id: null,
    is_withdrawal: false,
    debt_id: null,
    note: null,
    recurring_rule_id: null,
    occurrence_date: null,
    ...over,
  };
}

const rent: RuleRecord = {
  id: "rent",
  ...stamp,
  description: "Rent",
  kind: "expense",
  amount: { amount_cents: 90000, currency: "CHF" },
  frequency: "monthly",
  starts_on: "2026-01-31",
  ends_on: null,
  active: true,
  auto_book: false,
  auto_book_from: null,
  category_id: "home",
  goal_id: null,
  debt_id: null,
};

type Answer = SubmitResult<unknown> | Error;

/** A submit whose answers the test gives one by one, in the order asked. */
function scripted() {
  const calls: { input: SubmitInput; answer: (a: Answer) => void }[] = [];
  const submit = vi.fn(
    (input: SubmitInput) =>
      new Promise<SubmitResult<unknown>>((resolve, reject) => {
        calls.push({
          input,
          answer: (a) => (a instanceof Error ? reject(a) : resolve(a)),
        });
      }),
  );
  return { submit, calls };
}

function setup(submit: (input: SubmitInput) => Promise<SubmitResult<unknown>>) {
  const queryClient = new QueryClient();
  queryClient.setQueryData(financeKeys.settings, {
    id: "s",
    ...stamp,
    currency: "CHF",
    warning_percent: 90,
  });
  queryClient.setQueryData(financeKeys.transactions, [booking("old")]);
  const notices: WriteNotice[] = [];
  const pending = createPendingIds();
  let ids = 0;
  const writes = createFinanceWrites({
    queryClient,
    submit: submit as never,
    notify: (n) => notices.push(n),
    describe: (error) => (error instanceof ApiError ? error.code : undefined),
    failureTitle: (label) => `Could not save ${label}`,
    pending,
    now: () => now,
    today: () => "2026-03-14",
    newId: () => `new-${(ids += 1)}`,
    chain: createChain(),
  });
  const list = () =>
    (queryClient.getQueryData<TransactionRecord[]>(financeKeys.transactions) ?? []).map(
      (t) => t.id,
    );
  return { queryClient, writes, notices, pending, list };
}

const body = (description: string): TransactionBody => ({
  kind: "expense",
  description,
  amount_cents: 2499,
  booked_on: "2026-03-14",
  note: null,
  category_id: null,
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("finance writes", () => {
  it("a refused write takes back only its own row, not one another write added meanwhile", async () => {
    const { submit, calls } = scripted();
    const { writes, notices, list } = setup(submit);
    const first = writes.saveTransaction("a", body("first"), "booking “first”");
    await flush();
    const second = writes.saveTransaction("b", body("second"), "booking “second”");
    await flush();
    expect(list()).toEqual(["b", "a", "old"]);
    calls[0]?.answer(new ApiError({ status: 422, code: "validation_failed" }));
    expect(await first).toMatchObject({ ok: false });
    expect(list()).toEqual(["b", "old"]);
    await flush();
    calls[1]?.answer({ queued: false, data: { data: booking("b", { description: "second" }) } });
    expect(await second).toEqual({ ok: true, queued: false });
    expect(list()).toEqual(["b", "old"]);
    expect(notices).toEqual([
      { tone: "error", title: "Could not save booking “first”", text: "validation_failed" },
    ]);
  });

  it("a refused edit puts the row back as it was, in its place", async () => {
    const { submit, calls } = scripted();
    const { writes, queryClient } = setup(submit);
    queryClient.setQueryData(financeKeys.transactions, [
      booking("x"),
      booking("old"),
      booking("y"),
    ]);
    const edit = writes.saveTransaction("old", { ...body("changed") }, "l");
    await flush();
    const del = writes.deleteTransaction("y", "l");
    await flush();
    calls[0]?.answer(new ApiError({ status: 422, code: "validation_failed" }));
    await edit;
    await flush();
    calls[1]?.answer({ queued: false });
    await del;
    const rows = queryClient.getQueryData<TransactionRecord[]>(financeKeys.transactions) ?? [];
    expect(rows.map((r) => [r.id, r.description])).toEqual([
      ["x", "x"],
      ["old", "old"],
    ]);
  });

  it("builds the optimistic booking as the service stores it and keeps its rule link", async () => {
    const { writes, queryClient } = setup(async () => ({ queued: true }));
    queryClient.setQueryData(financeKeys.transactions, [
      booking("paid", {
        recurring_rule_id: "rent",
        occurrence_date: "2026-02-28",
        category_id: "home",
      }),
    ]);
    const outcome = await writes.saveTransaction(
      "paid",
      {
        kind: "savings",
        description: "moved",
        amount_cents: 5,
        booked_on: "2026-02-28",
        goal_id: "g",
      },
      "l",
    );
    expect(outcome).toEqual({ ok: true, queued: true });
    expect(queryClient.getQueryData(financeKeys.transactions)).toEqual([
      {
        id: "paid",
        created_at: stamp.created_at,
        updated_at: now,
        deleted_at: null,
        kind: "savings",
        description: "moved",
        amount: { amount_cents: 5, currency: "CHF" },
        booked_on: "2026-02-28",
        note: null,
        category_id: null,
        goal_id: "g",
        is_withdrawal: false,
        debt_id: null,
        recurring_rule_id: "rent",
        occurrence_date: "2026-02-28",
      },
    ]);
  });

  it("marks the ids of a queued write as waiting, none for a delete, and forgets them on clear", async () => {
    const { writes, pending } = setup(async () => ({ queued: true }));
    await writes.saveTransaction("q", body("queued"), "l");
    await writes.deleteTransaction("old", "l");
    await writes.markOccurrencePaid(rent, "2026-02-28", 90000, "l");
    expect([...pending.getSnapshot()]).toEqual(["q", "new-1"]);
    pending.clear();
    expect(pending.has("q")).toBe(false);
  });

  it("a due date settled elsewhere answers with that booking, which replaces the optimistic one", async () => {
    const existing = booking("elsewhere", {
      recurring_rule_id: "rent",
      occurrence_date: "2026-02-28",
    });
    const sent: SubmitInput[] = [];
    const { writes, list, queryClient } = setup(async (input) => {
      sent.push(input);
      return { queued: false, data: { data: existing } };
    });
    await writes.markOccurrencePaid(rent, "2026-02-28", 80000, "“Rent” marked paid");
    expect(sent).toEqual([
      expect.objectContaining({
        method: "PUT",
        path: "/finance/recurring-rules/rent/occurrences/2026-02-28/paid",
        body: { id: "new-1", amount_cents: 80000 },
        label: "“Rent” marked paid",
        invalidate: [["finance"]],
      }),
    ]);
    expect(list()).toEqual(["elsewhere", "old"]);
    expect(queryClient.getQueryData<TransactionRecord[]>(financeKeys.transactions)?.[0]).toEqual(
      existing,
    );
  });

  it("deleting a category drops its budgets at once and brings them back when refused", async () => {
    const { submit, calls } = scripted();
    const { writes, queryClient } = setup(submit);
    const category = {
      id: "food",
      ...stamp,
      name: "Food",
      icon: "utensils",
      kind: "expense",
      group_type: "flexible",
      carryover: false,
      archived: false,
      sort_order: 1,
    } satisfies CategoryRecord;
    const version = {
      id: "v",
      ...stamp,
      category_id: "food",
      effective_month: "2026-03-01",
      amount: { amount_cents: 100, currency: "CHF" },
    };
    const other = { ...version, id: "w", category_id: "home" };
    queryClient.setQueryData(financeKeys.categories, [category]);
    queryClient.setQueryData<BudgetsRecord>(financeKeys.budgets, {
      versions: [version, other],
      overrides: [],
    });
    const outcome = writes.deleteCategory("food", "category “Food”");
    await flush();
    expect(queryClient.getQueryData(financeKeys.categories)).toEqual([]);
    expect(queryClient.getQueryData(financeKeys.budgets)).toEqual({
      versions: [other],
      overrides: [],
    });
    calls[0]?.answer(new ApiError({ status: 409, code: "category_in_use" }));
    await outcome;
    expect(queryClient.getQueryData(financeKeys.categories)).toEqual([category]);
    expect(queryClient.getQueryData(financeKeys.budgets)).toEqual({
      versions: [version, other],
      overrides: [],
    });
  });

  it("deleting a rule leaves the debts that used it without one", async () => {
    const { writes, queryClient } = setup(async () => ({ queued: false }));
    const debt = {
      id: "d",
      ...stamp,
      name: "Car",
      opening: { amount_cents: 1, currency: "CHF" },
      recurring_rule_id: "rent",
      target_date: null,
      archived: false,
      charges: [],
    } satisfies DebtRecord;
    queryClient.setQueryData(financeKeys.rules, [rent]);
    queryClient.setQueryData(financeKeys.debts, [debt]);
    await writes.deleteRule("rent", "l");
    expect(queryClient.getQueryData(financeKeys.rules)).toEqual([]);
    expect(
      queryClient.getQueryData<DebtRecord[]>(financeKeys.debts)?.[0]?.recurring_rule_id,
    ).toBeNull();
  });

  it("a rule keeps its auto-booking start while it stays on and starts today when switched on", async () => {
    const { writes, queryClient } = setup(async () => ({ queued: true }));
    queryClient.setQueryData(financeKeys.rules, [
      { ...rent, auto_book: true, auto_book_from: "2026-01-02" },
    ]);
    const quick = (auto_book: boolean, active = true) =>
      writes.saveRule(
        "rent",
        {
          kind: "expense",
          description: "Rent",
          amount_cents: 1,
          frequency: "monthly",
          starts_on: "2026-01-31",
          ends_on: null,
          active,
          auto_book,
          category_id: "home",
        },
        "l",
      );
    const from = () =>
      queryClient.getQueryData<RuleRecord[]>(financeKeys.rules)?.[0]?.auto_book_from;
    await quick(true, false);
    expect(from()).toBe("2026-01-02");
    await quick(false);
    expect(from()).toBeNull();
    await quick(true);
    expect(from()).toBe("2026-03-14");
  });

  it("a restored booking goes back with the fields of its kind only", () => {
    expect(
      transactionBody(
        booking("r", { kind: "savings", goal_id: "g", is_withdrawal: true, category_id: "stale" }),
      ),
    ).toEqual({
      kind: "savings",
      description: "r",
      amount_cents: 1000,
      booked_on: "2026-03-10",
      note: null,
      goal_id: "g",
      is_withdrawal: true,
    });
  });
});
