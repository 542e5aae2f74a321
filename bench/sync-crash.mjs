// Fault test: the service is killed (SIGKILL) while it applies a batch of
// mutations, and the device sends the same batch again until it is answered.
// Every mutation must be applied exactly once: a to-do already on the board
// after the crash must be answered as a replay, one not there must be applied
// by the retry, and at the end no to-do is missing.
//
// Without --db, one process on its SQLite file is started again on the same
// file and gets the retry. With --db (a PostgreSQL URL, as scripts/pg-cluster
// prints it), two processes share that database: the one that got the batch
// is killed, the device resends to the other, and the killed one starts again
// for the next round (the two take turns).
//
// Usage: node bench/sync-crash.mjs [rounds] [service binary] [--db URL]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BenchService, sleep, uuid } from "./lib/service.mjs";

const args = process.argv.slice(2);
let dbUrl = "";
const dbAt = args.indexOf("--db");
if (dbAt >= 0) [, dbUrl] = args.splice(dbAt, 2);
const rounds = Number(args[0] ?? 50);
const binary = args[1] ?? "build/apps/service/quillmoor-service";
const dataDir = mkdtempSync(join(tmpdir(), "qm-crash-"));
const services = dbUrl
  ? [8798, 8794].map(
      (port, i) => new BenchService(binary, port, join(dataDir, `p${i}`), ["--db", dbUrl]),
    )
  : [new BenchService(binary, 8798, dataDir)];

// Until no transaction of a killed process is still open on the server: its
// last one may yet commit or roll back, and the board read below must see
// which.
const settled = async () => {
  if (!dbUrl) return;
  const open =
    "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> " +
    "pg_backend_pid() AND state IN ('active', 'idle in transaction')";
  for (let i = 0; i < 400; i++) {
    if (execFileSync("psql", ["-tAc", open, dbUrl]).toString().trim() === "0") return;
    await sleep(25);
  }
  throw new Error("a killed process's transaction stayed open");
};

for (const service of services) await service.start();
const token = await services[0].signUp("crash@example.test");
const headers = { "Content-Type": "application/json", Authorization: `Bearer ${token}` };
let crashes = 0;
let replayedBatches = 0;
let duplicated = 0;
let unapplied = 0;
const boardIds = async (base) => {
  const board = (await (await fetch(`${base}/api/v1/todo`, { headers })).json()).data;
  return new Set(board.todos.map((t) => t.id));
};

const batchOf = (first, prefix) => {
  const mutations = [];
  for (let i = 0; i < 100; i++) {
    const n = first + i;
    mutations.push({
      mutation_id: `${prefix}-${n}`,
      method: "PUT",
      path: `/todo/todos/${uuid(n)}`,
      body: { title: `Row ${n}` },
      client_time: new Date().toISOString(),
    });
  }
  return JSON.stringify({ mutations });
};
// How long one batch takes here, so the kills fall before, during and after
// its commit alike.
const warmStart = Date.now();
const warm = await fetch(`${services[0].base}/api/v1/sync/mutations`, {
  method: "POST",
  headers,
  body: batchOf(1_000_000, "warm"),
});
if (!warm.ok) throw new Error(`the first batch failed: ${warm.status}`);
const batchMs = Date.now() - warmStart;

for (let round = 0; round < rounds; round++) {
  const victim = services[round % services.length];
  const survivor = services[(round + 1) % services.length];
  const body = batchOf(round * 100, "crash");
  const first = fetch(`${victim.base}/api/v1/sync/mutations`, {
    method: "POST",
    headers,
    body,
  }).catch(() => null);
  // Sometimes before the batch commits, sometimes after (then only the answer is lost).
  await sleep(Math.random() * 1.5 * batchMs);
  await victim.kill();
  crashes++;
  await first;
  if (survivor === victim) await victim.start();
  await settled();
  const before = await boardIds(survivor.base);
  for (;;) {
    const res = await fetch(`${survivor.base}/api/v1/sync/mutations`, {
      method: "POST",
      headers,
      body,
    });
    if (res.ok) {
      const results = (await res.json()).data;
      if (results.some((r) => r.outcome !== "applied")) throw new Error("a mutation was refused");
      if (results.every((r) => r.replayed)) replayedBatches++;
      results.forEach((r, i) => {
        const there = before.has(uuid(round * 100 + i));
        // Applied before the crash and then again, or answered from memory but never applied.
        if (there && !r.replayed) duplicated++;
        if (!there && r.replayed) unapplied++;
      });
      break;
    }
    // A 503 (the database busy or away) is resent, as the device does.
    await sleep(50);
  }
  if (survivor !== victim) await victim.start();
}

const ids = await boardIds(services[0].base);
let lost = unapplied;
for (let n = 0; n < rounds * 100; n++) if (!ids.has(uuid(n))) lost++;
console.log(
  `${dbUrl ? "two processes on PostgreSQL" : "one process on SQLite"}: rounds ${rounds}, ` +
    `one batch ${batchMs} ms, crashes ${crashes}, ` +
    `batches already applied before the crash ${replayedBatches}, ` +
    `mutations ${rounds * 100}: lost ${lost}, duplicated ${duplicated}`,
);
for (const service of services) await service.kill();
rmSync(dataDir, { recursive: true, force: true });
process.exit(lost === 0 && duplicated === 0 ? 0 : 1);
