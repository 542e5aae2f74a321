// Shared interface components. Class names carry the qm- prefix.
export function qmClass(...names: Array<string | false | null | undefined>): string {
  return names
    .filter((name): name is string => typeof name === "string" && name.length > 0)
    .map((name) => (name.startsWith("qm-") ? name : `qm-${name}`))
    .join(" ");
}
