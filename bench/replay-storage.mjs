// Measures what the service keeps to answer a repeated write: the stored
// replay bytes per to-do write, on boards of 100 and 500 to-dos. Every write
// carries an Idempotency-Key, as the outbox sends it.
//
// Usage: node bench/replay-storage.mjs [service binary]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { BenchService, uuid } from "./lib/service.mjs";

const binary = process.argv[2] ?? "build/apps/service/quillmoor-service";
const dataDir = mkdtempSync(join(tmpdir(), "qm-replay-"));
const service = new BenchService(binary, 8796, dataDir);
const measured = 50;

// Every byte of the stored rows (ids, path, status, answer), whatever columns the table has.
function storedBytes(prefix) {
  const sql = `SELECT * FROM idempotency_keys WHERE mutation_id LIKE '${prefix}%'`;
  const out = execFileSync("sqlite3", ["-json", join(dataDir, "quillmoor.db"), sql], {
    maxBuffer: 1 << 28,
  }).toString();
  const rows = JSON.parse(out || "[]");
  const sizes = rows.map((row) =>
    Object.values(row).reduce((sum, v) => sum + (v === null ? 0 : String(v).length), 0),
  );
  return {
    count: rows.length,
    average: Math.round(sizes.reduce((a, b) => a + b, 0) / rows.length),
    max: Math.max(...sizes),
  };
}

await service.start();
try {
  for (const size of [100, 500]) {
    const token = await service.signUp(`replay-${size}@example.test`);
    const send = async (method, path, body, key) => {
      const res = await fetch(`${service.base}/api/v1${path}`, {
        method,
        headers: {
          "Content-Type": "application/json",
          Authorization: `Bearer ${token}`,
          "Idempotency-Key": key,
        },
        body: JSON.stringify(body),
      });
      if (!res.ok) throw new Error(`${method} ${path}: ${res.status}`);
      return (await res.arrayBuffer()).byteLength;
    };
    for (let n = 0; n < size; n++) {
      await send("PUT", `/todo/todos/${uuid(n)}`, { title: `To-do ${n}` }, `fill-${size}-${n}`);
    }
    let answered = 0;
    for (let n = 0; n < measured; n++) {
      answered += await send(
        "PATCH",
        `/todo/todos/${uuid(n)}`,
        { completed: true },
        `tick-${size}-${n}`,
      );
    }
    const { count, average, max } = storedBytes(`tick-${size}-`);
    // A store that keeps whole answers keeps the answer's bytes for every write.
    console.log(
      `board of ${size} to-dos, ${count} writes: answer ${Math.round(answered / measured)} bytes, ` +
        `stored for replay ${average} bytes a row on average (${max} at most)`,
    );
  }
} finally {
  await service.kill();
  rmSync(dataDir, { recursive: true, force: true });
}
