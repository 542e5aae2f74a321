// For tests that run the client outside a browser: Node's fetch keeps no
// cookies, so this jar plays the browser's part and, like a browser, sends
// them only with requests that include credentials.
import type { Transport } from "./client";

export interface CookieJar {
  cookies: Map<string, string>;
  transport: Transport;
  readCookie(name: string): string | undefined;
  /** Every request the transport sent, with the headers as sent. */
  sent: { url: string; method: string; headers: Headers }[];
}

export function createCookieJar(): CookieJar {
  const cookies = new Map<string, string>();
  const sent: CookieJar["sent"] = [];
  const transport: Transport = async (input, init) => {
    const headers = new Headers(init.headers);
    if (init.credentials === "include" && cookies.size > 0) {
      headers.set("cookie", [...cookies].map(([name, value]) => `${name}=${value}`).join("; "));
    }
    sent.push({ url: input, method: init.method ?? "GET", headers });
    const response = await fetch(input, { ...init, headers });
    for (const line of response.headers.getSetCookie()) {
      const [pair = ""] = line.split(";");
      const at = pair.indexOf("=");
      if (at > 0) cookies.set(pair.slice(0, at).trim(), pair.slice(at + 1).trim());
    }
    return response;
  };
  const readCookie = (name: string) => {
    const raw = cookies.get(name);
    if (raw === undefined) return undefined;
    try {
      return decodeURIComponent(raw);
    } catch {
      return raw;
    }
  };
  return { cookies, transport, readCookie, sent };
}
