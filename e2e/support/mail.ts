// Reads the mails the service's sink wrote for the end-to-end run.
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect } from "@playwright/test";

const mailDir = resolve(import.meta.dirname, "../../build/e2e-data/mail");

function mailsTo(address: string): string[] {
  let names: string[];
  try {
    names = readdirSync(mailDir).filter((name) => name.endsWith(".eml"));
  } catch {
    return [];
  }
  return names
    .map((name) => readFileSync(join(mailDir, name), "utf8"))
    .filter((text) => new RegExp(`^To: .*${address.replace(/[.+]/g, "\\$&")}`, "mi").test(text));
}

/** The first link in the newest mail to the address whose link contains `part`. */
export async function linkFromMail(address: string, part: string, count = 1): Promise<string> {
  let link = "";
  await expect
    .poll(() => {
      const links = mailsTo(address)
        .flatMap((text) => text.match(/https?:\/\/[^\s"'<>]+/g) ?? [])
        .filter((found) => found.includes(part));
      link = links.at(-1) ?? "";
      return links.length;
    })
    .toBeGreaterThanOrEqual(count);
  return link.replaceAll("&amp;", "&");
}

export function uniqueEmail(label: string): string {
  return `${label}-${Date.now()}-${Math.random().toString(36).slice(2, 8)}@example.test`;
}
