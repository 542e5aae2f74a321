// Design tokens: the single source of every colour, size and motion value.
// Every CSS custom property the app uses carries this prefix.
export const cssVariablePrefix = "--qm-";

export function cssVariable(name: string): string {
  return `${cssVariablePrefix}${name}`;
}
