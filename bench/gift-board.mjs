// Measures a gift board write as the board grows: every write loads the
// account's whole board, applies the change and stores what changed, so its
// time grows with the board. Fills boards of rising size (a person per ten
// gifts) through batches, then times a status change and a board load.
//
// Usage: node bench/gift-board.mjs [service binary] [sizes, like 100,1000,2000]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BenchService, uuid } from "./lib/service.mjs";

const binary = process.argv[2] ?? "build/apps/service/quillmoor-service";
const dataDir = mkdtempSync(join(tmpdir(), "qm-gifts-"));
const service = new BenchService(binary, 8795, dataDir);
const base = service.base;
const sizes = (process.argv[3] ?? "100,1000,2000").split(",").map(Number);
const samples = 30;

await service.start();
try {
  const token = await service.signUp("gifts@example.test");
  const headers = { "Content-Type": "application/json", Authorization: `Bearer ${token}` };
  const send = async (method, path, body) => {
    const res = await fetch(`${base}/api/v1${path}`, {
      method,
      headers,
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${await res.text()}`);
    return res;
  };
  const timed = async (fn) => {
    const times = [];
    for (let i = 0; i < samples; i++) {
      const start = performance.now();
      await fn(i);
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return `${times[Math.floor(samples / 2)].toFixed(1)} ms`;
  };

  let gifts = 0;
  console.log("gifts   people   PATCH a gift (p50)   GET /gifts (p50)");
  for (const size of sizes) {
    while (gifts < size) {
      const mutations = [];
      for (let i = 0; i < 90 && gifts < size; i++, gifts++) {
        const n = 1_000_000 + gifts;
        if (gifts % 10 === 0) {
          mutations.push({
            mutation_id: `p-${gifts}`,
            method: "PUT",
            path: `/gifts/people/${uuid(n)}`,
            body: {
              name: `Person ${gifts}`,
              birth_day: 1 + (gifts % 28),
              birth_month: 1 + (gifts % 12),
            },
            client_time: new Date().toISOString(),
          });
        }
        mutations.push({
          mutation_id: `g-${gifts}`,
          method: "PUT",
          path: `/gifts/gifts/${uuid(2_000_000 + gifts)}`,
          body: {
            title: `Gift ${gifts}`,
            person_id: uuid(1_000_000 + gifts - (gifts % 10)),
            price_cents: 2490,
          },
          client_time: new Date().toISOString(),
        });
      }
      await send("POST", "/sync/mutations", { mutations });
    }
    const statuses = ["bought", "wrapped", "given", "idea"];
    const patch = await timed((i) =>
      send("PATCH", `/gifts/gifts/${uuid(2_000_000)}`, { status: statuses[i % 4] }),
    );
    const get = await timed(() => send("GET", "/gifts").then((r) => r.arrayBuffer()));
    console.log(
      `${String(size).padStart(5)}   ${String(size / 10).padStart(6)}   ${patch.padStart(18)}   ${get.padStart(16)}`,
    );
  }
} finally {
  await service.kill();
  rmSync(dataDir, { recursive: true, force: true });
}
