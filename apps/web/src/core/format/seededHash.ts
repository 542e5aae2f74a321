/**
 * A stable fraction from 0 to 0.9999 for a text: 32-bit FNV-1a over its
 * UTF-16 code units, the offset basis mixed with `seed`. For visual variety
 * that stays the same across reloads and devices, never for anything secret.
 */
export function seededHash(text: string, seed: number): number {
  let hash = (2166136261 ^ seed) >>> 0;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return (hash % 10000) / 10000;
}
