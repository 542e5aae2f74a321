import "@fontsource-variable/cinzel";
import "@fontsource-variable/geist";
import "@fontsource-variable/cormorant-garamond";
import "./base.css";
import { applyAppearance, readStoredAppearance } from "./appearance";
import { installTokenStyles } from "./tokenStyles";

/** Runs before the first render so the first frame already has the person's world and size. */
export function applyStoredAppearance(doc: Document = document): void {
  installTokenStyles(doc);
  applyAppearance(doc.documentElement, readStoredAppearance());
}
