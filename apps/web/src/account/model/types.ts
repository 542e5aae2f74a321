/** An export job as the service answers it (GET /me/exports/latest and /me/exports/{id}). */
export interface ExportJob {
  id: string;
  status: "pending" | "ready" | "failed" | "expired";
  created_at: string;
  expires_at: string | null;
  size_bytes: number | null;
  download: { url: string; expires_at: string } | null;
}
