// Local storage that never throws: disabled storage and a full quota read as
// "nothing stored" and drop the write.
export function readKey(key: string): string | null {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeKey(key: string, value: string): void {
  try {
    globalThis.localStorage.setItem(key, value);
  } catch {
    // Keeping the choice in memory for this page is all that is possible.
  }
}

export function removeKey(key: string): void {
  try {
    globalThis.localStorage.removeItem(key);
  } catch {
    // Nothing can be removed from storage that cannot be reached.
  }
}
