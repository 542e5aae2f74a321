import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { applyStoredAppearance } from "../appearance/applyStoredAppearance";
import { Gallery } from "./Gallery";

// The gallery is served by the development server only: the production build
// takes index.html alone as its entry, so nothing routes here.
applyStoredAppearance();

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("The gallery needs an element with the id root.");
createRoot(rootElement).render(
  <StrictMode>
    <Gallery />
  </StrictMode>,
);
