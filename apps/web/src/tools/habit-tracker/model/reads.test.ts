import { describe, expect, it } from "vitest";
import { combinedStatus, entriesRange, entryWindows } from "./reads";
import type { HabitRecord } from "./records";

const habitStarting = (start_date: string, waiting = false) =>
  ({ start_date, waiting_since: waiting ? "2026-01-01T00:00:00Z" : null }) as HabitRecord;

describe("habit reads", () => {
  it("reads entries from the earliest tracked month to the end of today's month", () => {
    expect(
      entriesRange([habitStarting("2025-11-20"), habitStarting("2020-01-01", true)], "2026-03-10"),
    ).toEqual({ from: "2025-11-01", to: "2026-03-10", fetchTo: "2026-03-31" });
    // Habits that start later read from the first of today's month; without any, from today.
    expect(entriesRange([habitStarting("2026-05-01")], "2026-03-10").from).toBe("2026-03-01");
    expect(entriesRange([habitStarting("2026-03-20")], "2026-03-10").from).toBe("2026-03-01");
    expect(entriesRange([], "2026-03-10").from).toBe("2026-03-10");
    expect(entriesRange([habitStarting("2025-11-20", true)], "2026-03-10").from).toBe("2026-03-10");
  });

  it("splits a long range into windows of at most 400 days", () => {
    expect(entryWindows("2024-01-01", "2026-03-31")).toEqual([
      { from: "2024-01-01", to: "2025-02-03" },
      { from: "2025-02-04", to: "2026-03-10" },
      { from: "2026-03-11", to: "2026-03-31" },
    ]);
  });

  it("is an error only when a failed read has nothing to show", () => {
    expect(combinedStatus({ data: [], isError: true }, { data: [], isError: false })).toBe(
      "success",
    );
    expect(combinedStatus({ data: undefined, isError: true }, { data: [], isError: false })).toBe(
      "error",
    );
    expect(combinedStatus({ data: [], isError: false }, { data: undefined, isError: false })).toBe(
      "pending",
    );
  });
});
