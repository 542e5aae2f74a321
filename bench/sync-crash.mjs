// Fault test: the service is killed (SIGKILL) while it applies a batch of
// mutations, then started again on the same database; the device sends the
// same batch again until it is answered. Afterwards every mutation must be
// applied exactly once: no to-do missing, none written twice (a second
// application would move its updated_at past its created_at).
//
// Usage: node bench/sync-crash.mjs [rounds] [service binary]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const rounds = Number(process.argv[2] ?? 50);
const binary = process.argv[3] ?? "build/apps/service/quillmoor-service";
const port = 8798;
const base = `http://127.0.0.1:${port}`;
const dataDir = mkdtempSync(join(tmpdir(), "qm-crash-"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let service;
async function start() {
  service = spawn(
    binary,
    ["--listen", `127.0.0.1:${port}`, "--data-dir", dataDir, "--log-level", "error"],
    { stdio: "ignore" },
  );
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${base}/api/v1/health`)).ok) return;
    } catch {
      // not up yet
    }
    await sleep(25);
  }
  throw new Error("the service did not start");
}
async function kill() {
  const exited = new Promise((resolve) => service.once("exit", resolve));
  service.kill("SIGKILL");
  await exited;
}

async function signUp() {
  const csrf = await fetch(`${base}/sanctum/csrf-cookie`);
  const cookies = csrf.headers.getSetCookie().map((c) => c.split(";")[0]);
  const xsrf = cookies.find((c) => c.startsWith("XSRF-TOKEN=")).slice("XSRF-TOKEN=".length);
  const password = "crash test password";
  const register = await fetch(`${base}/api/v1/auth/register`, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      Cookie: cookies.join("; "),
      "X-XSRF-TOKEN": xsrf,
    },
    body: JSON.stringify({
      email: "crash@example.test",
      password,
      password_confirmation: password,
      locale: "en",
      timezone: "UTC",
      accept_terms: true,
    }),
  });
  if (register.status !== 201) throw new Error(`register: ${register.status}`);
  const token = await fetch(`${base}/api/v1/auth/token`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: "crash@example.test", password, device_name: "crash test" }),
  });
  return (await token.json()).data.token;
}

function uuid(n) {
  return `0190f4a2-7c1e-7a3b-9c4d-${String(n).padStart(12, "0")}`;
}

await start();
const token = await signUp();
const headers = { "Content-Type": "application/json", Authorization: `Bearer ${token}` };
let crashes = 0;
let replayedBatches = 0;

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
  for (;;) {
    const res = await fetch(`${base}/api/v1/sync/mutations`, { method: "POST", headers, body });
    if (res.ok) {
      const results = (await res.json()).data;
      if (results.some((r) => r.outcome !== "applied")) throw new Error("a mutation was refused");
      if (results.every((r) => r.replayed)) replayedBatches++;
      break;
    }
  }
}

const board = (await (await fetch(`${base}/api/v1/todo`, { headers })).json()).data;
const ids = new Set(board.todos.map((t) => t.id));
let lost = 0;
for (let n = 0; n < rounds * 100; n++) if (!ids.has(uuid(n))) lost++;
const duplicated = board.todos.filter((t) => t.updated_at !== t.created_at).length;
console.log(
  `rounds ${rounds}, crashes ${crashes}, batches already applied before the crash ${replayedBatches}, ` +
    `mutations ${rounds * 100}: lost ${lost}, duplicated ${duplicated}`,
);
await kill();
rmSync(dataDir, { recursive: true, force: true });
process.exit(lost === 0 && duplicated === 0 ? 0 : 1);
