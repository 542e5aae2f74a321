// What the device remembers about exports, per account: the job it last
// followed and until when a new request would be refused.
import { readKey, removeKey, writeKey } from "../appearance/storage";

const jobKey = (account: string) => `qm.export.${account}`;
const limitKey = (account: string) => `qm.exportLimit.${account}`;

export function storedExportId(account: string): string | null {
  return readKey(jobKey(account)) || null;
}

export function storeExportId(account: string, id: string): void {
  writeKey(jobKey(account), id);
}

export function forgetExportId(account: string): void {
  removeKey(jobKey(account));
}

export function storedLimit(account: string): number | null {
  const value = Number(readKey(limitKey(account)));
  return Number.isFinite(value) && value > 0 ? value : null;
}

export function storeLimit(account: string, until: number): void {
  writeKey(limitKey(account), String(until));
}

export function clearLimit(account: string): void {
  removeKey(limitKey(account));
}

export function forgetExports(account: string): void {
  forgetExportId(account);
  clearLimit(account);
}
