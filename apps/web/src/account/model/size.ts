const units = ["kB", "MB", "GB"] as const;

/**
 * A size in decimal units: bytes written out in full ("999 bytes"), larger
 * sizes short, with one fraction digit below 10 ("1.0 kB", "12 kB").
 */
export function sizeText(bytes: number, locale: string, byteWord: (count: number) => string) {
  if (bytes < 1000) return byteWord(bytes);
  let value = bytes / 1000;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  // Rounded first, so 9.96 kB reads "10 kB" rather than "10.0 kB".
  const digits = Math.round(value * 10) / 10 < 10 ? 1 : 0;
  const number = new Intl.NumberFormat(locale, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  }).format(value);
  return `${number} ${units[unit]}`;
}
