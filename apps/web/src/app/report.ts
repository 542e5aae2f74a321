/** Writes an error and where it came from to the console; nothing leaves the device. */
export function reportError(error: unknown, context?: Record<string, unknown>): void {
  console.error(error, context ?? "");
}
