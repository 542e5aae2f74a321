// Shared interface components. Class names carry the qm- prefix.
export function qmClass(...names: Array<string | false | null | undefined>): string {
  return names
    .filter((name): name is string => typeof name === "string" && name.length > 0)
    .map((name) => (name.startsWith("qm-") ? name : `qm-${name}`))
    .join(" ");
}

/** One class name from words: "qm-" and the words joined by hyphens, lower-cased, any other characters run into one hyphen. */
export function qmName(...words: Array<string | number>): string {
  const body = words
    .map((word) =>
      String(word)
        .toLowerCase()
        .replace(/[^a-z0-9]+/g, "-")
        .replace(/^-+|-+$/g, ""),
    )
    .filter((word) => word.length > 0)
    .join("-");
  return `qm-${body}`;
}
