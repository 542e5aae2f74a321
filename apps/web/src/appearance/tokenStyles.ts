import { tokensCss } from "@quillmoor/tokens";

const styleId = "qm-tokens";

/** Puts the generated token sheet into the document head once. */
export function installTokenStyles(doc: Document = document): void {
  if (doc.getElementById(styleId)) return;
  const style = doc.createElement("style");
  style.id = styleId;
  style.textContent = tokensCss();
  doc.head.prepend(style);
}
