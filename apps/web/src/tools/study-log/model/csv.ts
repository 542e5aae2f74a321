// The log as CSV text: a byte-order mark, the column names in the interface
// language, one line per entry with the oldest start first.
import { subjectOf, topicOf, type StudyLogEntry } from "./types";

export const csvFileName = "Quillmoor_Study_Log.csv";

/**
 * A field as it stands in the file. Quotes enclose a field holding a quote,
 * comma, semicolon or line break (a bare carriage return too, which would
 * split the row for many readers). A text starting like a formula is led by
 * an apostrophe, so that a spreadsheet shows it rather than running it.
 */
export function csvField(value: string, text = true): string {
  const safe = text && /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
  return /[",;\n\r]/.test(safe) ? `"${safe.replaceAll('"', '""')}"` : safe;
}

export function csvText(entries: readonly StudyLogEntry[], columns: readonly string[]): string {
  const sorted = [...entries].sort((a, b) =>
    a.started_at < b.started_at ? -1 : a.started_at > b.started_at ? 1 : 0,
  );
  const lines = [columns.map((c) => csvField(c)).join(",")];
  for (const e of sorted) {
    lines.push(
      [
        csvField(e.date, false),
        csvField(e.started_at, false),
        String(Math.round(e.duration_seconds / 60)),
        csvField(subjectOf(e) ?? ""),
        csvField(topicOf(e) ?? ""),
        csvField(e.source, false),
        csvField(e.goal),
        csvField(e.note),
      ].join(","),
    );
  }
  return `\uFEFF${lines.join("\n")}\n`;
}
