import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { applyStoredAppearance } from "./appearance/applyStoredAppearance";
import { AppInterfaceStrings } from "./core/i18n/AppInterfaceStrings";
import { initI18n } from "./core/i18n/i18n";

applyStoredAppearance();

function render() {
  const rootElement = document.getElementById("root");
  if (!rootElement) {
    throw new Error("Quillmoor needs an element with the id root.");
  }
  createRoot(rootElement).render(
    <StrictMode>
      <AppInterfaceStrings>
        <App />
      </AppInterfaceStrings>
    </StrictMode>,
  );
}

// The first frame already speaks the person's language. Should the texts fail
// to load, the app still starts and shows its built-in English.
initI18n().then(render, (error: unknown) => {
  console.error(error);
  render();
});
