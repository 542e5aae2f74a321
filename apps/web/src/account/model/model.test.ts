import { describe, expect, it } from "vitest";
import { confirmsDeletion, deleteWords, litLetters, normalizeConfirmation } from "./confirmation";
import {
  countdown,
  exportView,
  jobToFollow,
  limitAfterRefusal,
  limitRing,
  linkUsable,
  pollInterval,
  type ExportFacts,
} from "./exportView";
import { sizeText } from "./size";
import { supportMailLink } from "./support";
import type { ExportJob } from "./types";
import confirmationTable from "../../../../../testdata/delete-confirmation.json";

const now = Date.parse("2026-12-14T12:00:00.000Z");
const job = (over: Partial<ExportJob> = {}): ExportJob => ({
  id: "0190f4a2-7c1e-7a3b-9c4d-000000000001",
  status: "pending",
  created_at: new Date(now - 10_000).toISOString(),
  expires_at: null,
  size_bytes: null,
  download: null,
  ...over,
});
const facts = (over: Partial<ExportFacts> = {}): ExportFacts => ({
  requesting: false,
  job: null,
  runningElsewhere: false,
  limitUntil: null,
  unknownLink: false,
  checking: false,
  now,
  ...over,
});
const later = new Date(now + 60_000).toISOString();
const earlier = new Date(now - 60_000).toISOString();

describe("exportView", () => {
  it.each([
    ["requesting wins over a job", { requesting: true, job: job() }, "requesting"],
    ["pending job", { job: job(), runningElsewhere: true }, "pending"],
    ["ready before its end", { job: job({ status: "ready", expires_at: later }) }, "ready"],
    ["ready without an end", { job: job({ status: "ready" }) }, "ready"],
    ["ready past its end", { job: job({ status: "ready", expires_at: earlier }) }, "expired"],
    ["running elsewhere", { runningElsewhere: true, limitUntil: now + 1000 }, "running-elsewhere"],
    ["future stored limit", { limitUntil: now + 1000, job: job({ status: "failed" }) }, "limited"],
    ["past stored limit", { limitUntil: now - 1, job: job({ status: "failed" }) }, "failed"],
    ["expired status", { job: job({ status: "expired" }), unknownLink: true }, "expired"],
    ["unknown link", { unknownLink: true, checking: true }, "unknown-link"],
    ["checking", { checking: true }, "checking"],
    ["nothing known", {}, "idle"],
  ] as const)("%s", (_name, over, kind) => {
    expect(exportView(facts(over)).kind).toBe(kind);
  });
});

describe("pollInterval", () => {
  const aged = (seconds: number) =>
    job({ created_at: new Date(now - seconds * 1000).toISOString() });
  it.each([
    [aged(20), 2_000],
    [aged(29.9), 2_000],
    [aged(30), 5_000],
    [aged(100), 5_000],
    [aged(180), 15_000],
    [aged(600), 15_000],
    [job({ created_at: "not a time" }), 2_000],
    [job({ status: "ready" }), 240_000],
    [job({ status: "failed" }), false],
    [null, false],
  ] as const)("%#", (j, interval) => {
    expect(pollInterval(j, now)).toBe(interval);
  });
});

describe("countdown, ring and limits", () => {
  it.each([
    [3_599_200, "1:00:00"],
    [3_600_000, "1:00:00"],
    [3_661_000, "1:01:01"],
    [59_100, "01:00"],
    [61_000, "01:01"],
    [0, "00:00"],
    [-5, "00:00"],
  ])("countdown(%d) = %s", (ms, text) => {
    expect(countdown(ms)).toBe(text);
  });

  it("fills the ring as the hour passes", () => {
    expect(limitRing(3_600_000)).toBe(0);
    expect(limitRing(900_000)).toBe(0.75);
    expect(limitRing(0)).toBe(1);
    expect(limitRing(7_200_000)).toBe(0);
  });

  it("blocks for an hour when the refusal names no wait", () => {
    expect(limitAfterRefusal(now, 120)).toBe(now + 120_000);
    expect(limitAfterRefusal(now, null)).toBe(now + 3_600_000);
    expect(limitAfterRefusal(now, undefined)).toBe(now + 3_600_000);
  });

  it("uses a link only with more than 20 s left", () => {
    const link = (ms: number) =>
      job({
        status: "ready",
        download: { url: "u", expires_at: new Date(now + ms).toISOString() },
      });
    expect(linkUsable(link(15_000), now)).toBe(false);
    expect(linkUsable(link(20_000), now)).toBe(false);
    expect(linkUsable(link(21_000), now)).toBe(true);
    expect(linkUsable(job({ status: "ready" }), now)).toBe(false);
  });
});

describe("sizeText", () => {
  const bytes = (n: number) => `${n} bytes`;
  it.each([
    [0, "0 bytes"],
    [999, "999 bytes"],
    [1_000, "1.0 kB"],
    [9_940, "9.9 kB"],
    [12_345, "12 kB"],
    [999_000, "999 kB"],
    [1_500_000, "1.5 MB"],
    [2_000_000_000, "2.0 GB"],
  ])("%d bytes read %s", (n, text) => {
    expect(sizeText(n, "en", bytes)).toBe(text);
  });
  it("writes the fraction the language's way", () => {
    expect(sizeText(1_000, "de", bytes)).toBe("1,0 kB");
  });
});

describe("deletion confirmation", () => {
  it.each(confirmationTable.cases)("$typed", ({ typed, confirms, lit }) => {
    expect(confirmsDeletion(typed)).toBe(confirms);
    expect(litLetters(typed, deleteWords.en)).toBe(lit);
  });

  it("sends the composed, trimmed word", () => {
    expect(normalizeConfirmation(" LO\u0308SCHEN\u00a0")).toBe("LÖSCHEN");
  });
});

describe("jobToFollow", () => {
  const none = { requested: null, link: undefined, latest: undefined, stored: null };
  it.each([
    ["a fresh request wins", { requested: "r", link: "l", latest: "n", stored: "s" }, "r", false],
    ["then the link", { ...none, link: "l", latest: "n", stored: "s" }, "l", true],
    ["then the newest job", { ...none, latest: "n", stored: "s" }, "n", false],
    ["then the remembered one", { ...none, latest: null, stored: "s" }, "s", false],
    ["nothing at all", none, null, false],
  ] as const)("%s", (_name, sources, id, fromLink) => {
    expect(jobToFollow(sources)).toEqual({ id, fromLink });
  });
});

describe("supportMailLink", () => {
  it("leaves two empty lines above the details", () => {
    const link = supportMailLink("help@example.test", "Quillmoor support", "App version: 1.0");
    const url = new URL(link);
    expect(url.pathname).toBe("help@example.test");
    expect(url.searchParams.get("subject")).toBe("Quillmoor support");
    expect(url.searchParams.get("body")).toBe("\n\n---\nApp version: 1.0");
    // Spaces must stay spaces in mail programs, not plus signs.
    expect(link).not.toContain("+");
  });
});
