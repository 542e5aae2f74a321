import {
  backgrounds,
  backgroundStops,
  quillCharcoalStops,
  type GradientStops,
} from "./backgrounds";
import { hexToRgb, shadowRgb, sharedColors, warmWhiteRgb, worldSurfaceOverrides } from "./colors";
import {
  breakpoints,
  cubicBezierCss,
  durations,
  easings,
  fonts,
  layers,
  radii,
  spacing,
} from "./scale";
import { worldColors, worlds, worldTint } from "./worlds";

// Builds the `--qm-…` custom properties from the typed tokens, so the styles
// and the scripts read the same values.
export const cssVariablePrefix = "--qm-";

export function cssVariable(name: string): string {
  return `${cssVariablePrefix}${name}`;
}

export function cssVar(name: string): string {
  return `var(${cssVariable(name)})`;
}

type Declarations = Array<readonly [string, string]>;

function colorDeclarations(colors: Readonly<Record<string, string>>): Declarations {
  const out: Declarations = [];
  for (const [name, value] of Object.entries(colors)) {
    out.push([name, value]);
    // Hex colours also come as a triplet so styles can add their own alpha
    // (the web engine predates color-mix()).
    const rgb = hexToRgb(value);
    if (rgb) out.push([`${name}-rgb`, rgb]);
  }
  return out;
}

export function rootDeclarations(): Declarations {
  const out: Declarations = colorDeclarations(sharedColors);
  out.push(["shadow-rgb", shadowRgb], ["warm-white-rgb", warmWhiteRgb]);
  for (const [name, value] of Object.entries(fonts)) out.push([`font-${name}`, value]);
  for (const [name, value] of Object.entries(radii)) out.push([`radius-${name}`, `${value}px`]);
  // Spacing is in rem so that the person's text size scales it along with the text.
  for (const [name, value] of Object.entries(spacing))
    out.push([`space-${name}`, `${value / 16}rem`]);
  for (const [name, value] of Object.entries(durations))
    out.push([`duration-${name}`, `${value}ms`]);
  for (const [name, value] of Object.entries(easings))
    out.push([`ease-${name}`, cubicBezierCss(value)]);
  for (const [name, value] of Object.entries(breakpoints))
    out.push([`breakpoint-${name}`, `${value}px`]);
  for (const [name, value] of Object.entries(layers)) out.push([`layer-${name}`, String(value)]);
  out.push(["font-scale", "1"]);
  return out;
}

// Every world restates the surfaces that any world darkens, so a world scope
// inside the quill world gets its own ground back.
function surfacesOf(world: (typeof worlds)[number]): Record<string, string> {
  const out: Record<string, string> = {};
  for (const overrides of Object.values(worldSurfaceOverrides)) {
    for (const name of Object.keys(overrides) as Array<keyof typeof sharedColors>) {
      out[name] = worldSurfaceOverrides[world]?.[name] ?? sharedColors[name];
    }
  }
  return out;
}

export function worldDeclarations(world: (typeof worlds)[number]): Declarations {
  return [
    ...colorDeclarations(worldColors[world]),
    ...colorDeclarations(surfacesOf(world)),
    ["tint", String(worldTint[world])],
  ];
}

function stopDeclarations(stops: GradientStops): Declarations {
  return [
    ["background-start", stops[0]],
    ["background-middle", stops[1]],
    ["background-end", stops[2]],
  ];
}

function block(selector: string, declarations: Declarations): string {
  const body = declarations.map(([name, value]) => `  ${cssVariable(name)}: ${value};`).join("\n");
  return `${selector} {\n${body}\n}\n`;
}

/** The whole token style sheet. The default world also applies without any data-theme. */
export function tokensCss(): string {
  const parts = [block(":root", [...rootDeclarations(), ...worldDeclarations("mauve")])];
  for (const world of worlds) {
    parts.push(block(`[data-theme="${world}"]`, worldDeclarations(world)));
  }
  for (const background of backgrounds) {
    parts.push(
      block(`[data-background="${background}"]`, stopDeclarations(backgroundStops[background])),
    );
  }
  parts.push(
    block(
      '[data-theme="quill"] [data-background="charcoal"], [data-theme="quill"][data-background="charcoal"]',
      stopDeclarations(quillCharcoalStops),
    ),
  );
  return parts.join("\n");
}
