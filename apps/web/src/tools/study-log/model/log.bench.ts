// Run with: npx vitest bench --run --project @quillmoor/web apps/web/src/tools/study-log/model/log.bench.ts
// What the study log page works out when its data changes: the period cards
// (this period, the last and the one before), the chart's points and the
// first 14 dates of the sessions list, for two years at six sessions a day
// (about 4,400 entries). Limit: under 15 ms for each range. One plain pass
// over the entries is measured beside it, so the figures' own share shows.
import { bench, describe } from "vitest";
import { addDays } from "../../../core/time/localDate";
import { groupsByDate } from "./list";
import { currentPeriod, pointsOf, previousPeriod, summarize, type Range } from "./periods";
import type { StudyLogEntry } from "./types";

const today = "2026-12-14";
const subjects = ["Biology", "Chemistry", "History", "Étude", "Maths", "Latin"];
const entries: StudyLogEntry[] = [];
// Newest first, as the service answers.
for (let day = 0; day < 732; day += 1) {
  const date = addDays(today, -day);
  for (let n = 5; n >= 0; n -= 1) {
    entries.push({
      id: `${date}-${n}`,
      source: n % 3 === 0 ? "timer" : "manual",
      date,
      started_at: `${date}T${String(8 + n * 2).padStart(2, "0")}:00:00.000Z`,
      ended_at: null,
      duration_seconds: 1500 + ((day * 7 + n * 13) % 40) * 60,
      subject: subjects[(day + n) % subjects.length] ?? null,
      topic_name: null,
      topic: null,
      goal: "",
      note: "",
    });
  }
}
const compare = (a: string, b: string) => a.localeCompare(b, "en");

function pageFigures(range: Range) {
  const current = currentPeriod(range, today);
  const previous = previousPeriod(range, current);
  const before = previousPeriod(range, previous);
  return [
    summarize(entries, current.from, today, null, compare),
    summarize(entries, previous.from, previous.to, null, compare),
    summarize(entries, before.from, before.to, null, compare),
    pointsOf(entries, range, current, null),
    groupsByDate(entries).slice(0, 14),
  ];
}

describe(`${entries.length} entries`, () => {
  bench("one plain pass over the entries", () => {
    let seconds = 0;
    for (const e of entries) seconds += e.duration_seconds;
    if (seconds < 0) throw new Error("unreachable");
  });
  for (const range of ["week", "month", "year"] as const) {
    bench(`period cards, chart points and the first 14 dates (${range})`, () => {
      pageFigures(range);
    });
  }
});
