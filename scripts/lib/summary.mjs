// Adds up the results of every suite the test command ran and prints one line.
// Usage: node summary.mjs RESULTS_DIR
// The folder holds ctest-*.log (ctest output), vitest.json, playwright.json and
// checks.txt (one "name passed|failed" line per lint or build check).
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;
const lines = [];

for (const file of readdirSync(dir)
  .filter((f) => f.startsWith("ctest-"))
  .sort()) {
  const text = readFileSync(join(dir, file), "utf8");
  const m = /(\d+)% tests passed, (\d+) tests failed out of (\d+)/.exec(text);
  if (!m) {
    failed += 1;
    lines.push(`${file}: no result (did the build fail?)`);
    continue;
  }
  const total = Number(m[3]);
  const bad = Number(m[2]);
  passed += total - bad;
  failed += bad;
  lines.push(`${file.replace(/\.log$/, "")}: ${total - bad} passed, ${bad} failed`);
}

function readJson(name) {
  const path = join(dir, name);
  if (!existsSync(path)) return undefined;
  try {
    return JSON.parse(readFileSync(path, "utf8"));
  } catch {
    return undefined;
  }
}

const vitest = readJson("vitest.json");
if (vitest) {
  passed += vitest.numPassedTests;
  failed += vitest.numFailedTests;
  lines.push(`vitest: ${vitest.numPassedTests} passed, ${vitest.numFailedTests} failed`);
} else if (existsSync(join(dir, "vitest.ran"))) {
  failed += 1;
  lines.push("vitest: no result");
}

const playwright = readJson("playwright.json");
if (playwright) {
  const ok = playwright.stats.expected + playwright.stats.flaky;
  // A run that could not start (its service's port taken, a broken config)
  // reports errors but no failed test; it must not read as a pass.
  const setupErrors = playwright.errors?.length ?? 0;
  const bad = playwright.stats.unexpected + (setupErrors > 0 || ok === 0 ? 1 : 0);
  passed += ok;
  failed += bad;
  lines.push(
    `playwright: ${ok} passed, ${bad} failed` +
      (setupErrors > 0 ? ` (${setupErrors} run errors)` : ""),
  );
} else if (existsSync(join(dir, "playwright.ran"))) {
  failed += 1;
  lines.push("playwright: no result");
}

const checksPath = join(dir, "checks.txt");
if (existsSync(checksPath)) {
  for (const line of readFileSync(checksPath, "utf8").split("\n").filter(Boolean)) {
    const [name, result] = line.split(" ");
    if (result === "passed") passed += 1;
    else failed += 1;
    lines.push(`check ${name}: ${result}`);
  }
}

console.log("\n== summary");
for (const line of lines) console.log(`  ${line}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
