export type RandomBytes = (count: number) => Uint8Array;

const cryptoBytes: RandomBytes = (count) => crypto.getRandomValues(new Uint8Array(count));

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * Makes time-ordered UUIDs (version 7). Within one millisecond a 12-bit
 * counter keeps the ids rising; it starts low enough on each new millisecond
 * that a busy millisecond rarely wraps.
 */
export function createIdMaker(
  now: () => number = Date.now,
  randomBytes: RandomBytes = cryptoBytes,
): () => string {
  let lastMs = Number.NaN;
  let counter = 0;
  return () => {
    const ms = Math.max(0, Math.floor(now()));
    const random = randomBytes(10);
    if (ms !== lastMs) {
      lastMs = ms;
      counter = (((random[0] ?? 0) & 0x07) << 8) | (random[1] ?? 0);
    } else {
      counter = (counter + 1) % 4096;
    }
    const bytes = new Uint8Array(16);
    let time = ms;
    for (let index = 5; index >= 0; index -= 1) {
      bytes[index] = time % 256;
      time = Math.floor(time / 256);
    }
    bytes[6] = 0x70 | (counter >> 8);
    bytes[7] = counter & 0xff;
    bytes[8] = 0x80 | ((random[2] ?? 0) & 0x3f);
    bytes.set(random.subarray(3, 10), 9);
    const text = hex(bytes);
    return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
  };
}

/** A new mutation or record id. */
export const newId: () => string = createIdMaker();
