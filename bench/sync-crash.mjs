// Fault test: the service is killed (SIGKILL) while it applies a batch of
// mutations, then started again on the same database; the device sends the
// same batch again until it is answered. Every mutation must be applied
// exactly once: a to-do already on the board after the restart must be
// answered as a replay, one not there must be applied by the retry, and at the
// end no to-do is missing.
//
// Usage: node bench/sync-crash.mjs [rounds] [service binary]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BenchService, sleep, uuid } from "./lib/service.mjs";

const rounds = Number(process.argv[2] ?? 50);
const binary = process.argv[3] ?? "build/apps/service/quillmoor-service";
const dataDir = mkdtempSync(join(tmpdir(), "qm-crash-"));
const service = new BenchService(binary, 8798, dataDir);
const base = service.base;
const start = () => service.start();
const kill = () => service.kill();

await start();
const token = await service.signUp("crash@example.test");
const headers = { "Content-Type": "application/json", Authorization: `Bearer ${token}` };
let crashes = 0;
let replayedBatches = 0;
let duplicated = 0;
let unapplied = 0;
const boardIds = async () => {
  const board = (await (await fetch(`${base}/api/v1/todo`, { headers })).json()).data;
  return new Set(board.todos.map((t) => t.id));
};

for (let round = 0; round < rounds; round++) {
  const mutations = [];
  for (let i = 0; i < 100; i++) {
    const n = round * 100 + i;
    mutations.push({
      mutation_id: `crash-${n}`,
      method: "PUT",
      path: `/todo/todos/${uuid(n)}`,
      body: { title: `Row ${n}` },
      client_time: new Date().toISOString(),
    });
  }
  const body = JSON.stringify({ mutations });
  const first = fetch(`${base}/api/v1/sync/mutations`, { method: "POST", headers, body }).catch(
    () => null,
  );
  // Sometimes before the batch commits, sometimes after (then only the answer is lost).
  await sleep(Math.random() * 600);
  await kill();
  crashes++;
  await first;
  await start();
  const before = await boardIds();
  for (;;) {
    const res = await fetch(`${base}/api/v1/sync/mutations`, { method: "POST", headers, body });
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
  }
}

const ids = await boardIds();
let lost = unapplied;
for (let n = 0; n < rounds * 100; n++) if (!ids.has(uuid(n))) lost++;
console.log(
  `rounds ${rounds}, crashes ${crashes}, batches already applied before the crash ${replayedBatches}, ` +
    `mutations ${rounds * 100}: lost ${lost}, duplicated ${duplicated}`,
);
await kill();
rmSync(dataDir, { recursive: true, force: true });
process.exit(lost === 0 && duplicated === 0 ? 0 : 1);
