// A service process for the bench scripts: started on its own data folder,
// with accounts signed up the way the browser does it and a device token.
import { spawn } from "node:child_process";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class BenchService {
  // `args`: more arguments for the service (`--db URL`, say).
  constructor(binary, port, dataDir, args = []) {
    this.binary = binary;
    this.dataDir = dataDir;
    this.args = args;
    this.base = `http://127.0.0.1:${port}`;
    this.port = port;
  }

  async start() {
    this.process = spawn(
      this.binary,
      [
        "--listen",
        `127.0.0.1:${this.port}`,
        "--data-dir",
        this.dataDir,
        "--log-level",
        "error",
        ...this.args,
      ],
      { stdio: "ignore" },
    );
    for (let i = 0; i < 200; i++) {
      try {
        if ((await fetch(`${this.base}/api/v1/health`)).ok) return;
      } catch {
        // not up yet
      }
      await sleep(25);
    }
    throw new Error("the service did not start");
  }

  async kill() {
    const exited = new Promise((resolve) => this.process.once("exit", resolve));
    this.process.kill("SIGKILL");
    await exited;
  }

  // Registers `email` and answers a bearer token for it.
  async signUp(email) {
    const csrf = await fetch(`${this.base}/sanctum/csrf-cookie`);
    const cookies = csrf.headers.getSetCookie().map((c) => c.split(";")[0]);
    const xsrf = cookies.find((c) => c.startsWith("XSRF-TOKEN=")).slice("XSRF-TOKEN=".length);
    const password = "bench test password";
    const register = await fetch(`${this.base}/api/v1/auth/register`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        Cookie: cookies.join("; "),
        "X-XSRF-TOKEN": xsrf,
      },
      body: JSON.stringify({
        email,
        password,
        password_confirmation: password,
        locale: "en",
        timezone: "UTC",
        accept_terms: true,
      }),
    });
    if (register.status !== 201) throw new Error(`register: ${register.status}`);
    const token = await fetch(`${this.base}/api/v1/auth/token`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email, password, device_name: "bench" }),
    });
    return (await token.json()).data.token;
  }
}

export function uuid(n) {
  return `0190f4a2-7c1e-7a3b-9c4d-${String(n).padStart(12, "0")}`;
}
