// Cutting lines to the tools' limits. The service counts characters as code
// points, so a cut counts them the same way and never splits a surrogate pair.

export const itemLimit = 1000;
export const todoTitleLimit = 200;
export const habitNameLimit = 60;
export const transactionLimit = 180;
export const giftTitleLimit = 200;
export const studyTaskLimit = 200;

/** The first `limit` characters (code points) of `text`. */
export function cutText(text: string, limit: number): string {
  let units = 0;
  let count = 0;
  for (const char of text) {
    if (count === limit) return text.slice(0, units);
    units += char.length;
    count += 1;
  }
  return text;
}

/** A line as it goes into a tool: trimmed, cut, and trimmed again at its new end. */
export function lineFor(text: string, limit: number): string {
  return cutText(text.trim(), limit).trimEnd();
}
