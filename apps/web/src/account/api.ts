// The account's own service calls. They all need the network; the profile
// change goes through the outbox instead (useProfileChange).
import { api } from "../core/api/api";
import { config } from "../core/config";
import type { ExportJob } from "./model/types";

export const latestExportKey = ["me", "exports", "latest"] as const;
export const exportKey = (id: string) => ["me", "exports", id] as const;

/** Export jobs change on the service by themselves; they are never kept across visits. */
export const exportQueryMeta = { persist: false } as const;

export async function fetchLatestExport(): Promise<ExportJob | null> {
  const answer = await api.get<{ data?: ExportJob | null }>("/me/exports/latest");
  return answer?.data ?? null;
}

export async function fetchExport(id: string): Promise<ExportJob> {
  const answer = await api.get<{ data?: ExportJob }>(`/me/exports/${encodeURIComponent(id)}`);
  if (!answer?.data) throw new Error("The service answered without the export");
  return answer.data;
}

export async function requestExport(): Promise<ExportJob> {
  const answer = await api.post<{ data?: ExportJob }>("/me/exports");
  if (!answer?.data) throw new Error("The service answered without the export");
  return answer.data;
}

export async function changeEmail(body: { email: string; current_password: string }) {
  await api.put("/me/email", body);
}

export async function changePassword(body: {
  current_password: string;
  password: string;
  password_confirmation: string;
}) {
  await api.put("/me/password", body);
}

export async function deleteAccount(body: { password: string; confirmation: string }) {
  await api.delete("/me", body);
}

/** A download address as the service gave it; a path is taken as one on the service. */
export function downloadAddress(url: string, base = config.apiUrl || globalThis.location.origin) {
  return new URL(url, `${base}/`).toString();
}
