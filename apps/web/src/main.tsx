import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { applyStoredAppearance } from "./appearance/applyStoredAppearance";

applyStoredAppearance();

const rootElement = document.getElementById("root");
if (!rootElement) {
  throw new Error("Quillmoor needs an element with the id root.");
}
createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
