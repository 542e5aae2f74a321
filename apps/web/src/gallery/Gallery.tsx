import { worlds, type World } from "@quillmoor/tokens";
import {
  BrandMark,
  SkipLink,
  TopBarActionSlot,
  TopBarSlotProvider,
  useInterfaceStrings,
} from "@quillmoor/ui";
import { useState } from "react";
import { AppearanceSettings, type AppearanceChange } from "../appearance/AppearanceSettings";
import { ThemeProvider } from "../appearance/ThemeProvider";
import { WorldPickerPanel } from "../appearance/WorldPicker";
import { GallerySection, Specimen } from "./GallerySection";
import { LanternCursor, Vignette } from "../atmosphere/Atmosphere";
import { AtmosphereSection } from "./AtmosphereSection";
import { ControlsSection } from "./ControlsSection";
import { FeedbackSection } from "./FeedbackSection";
import { OverlaysSection } from "./OverlaysSection";
import { SignalsSection } from "./SignalsSection";
import "./gallery.css";

function worldFromAddress(): World | null {
  const requested = new URLSearchParams(window.location.search).get("world");
  return (worlds as readonly string[]).includes(requested ?? "") ? (requested as World) : null;
}

/** Every shared piece in one page, in the world chosen above it. */
export function Gallery() {
  const strings = useInterfaceStrings();
  const [world, setWorld] = useState<World | null>(worldFromAddress);
  const [fontScale, setFontScale] = useState<number | null>(null);
  // Stands in for the account: saving a world or size here applies it at once.
  const save = (change: AppearanceChange) => {
    if ("theme" in change) setWorld(change.theme);
    else setFontScale(change.font_scale);
  };
  return (
    <ThemeProvider account={{ theme: world, font_scale: fontScale }}>
      <TopBarSlotProvider>
        <SkipLink />
        <div className="qm-gallery qm-page-ground" data-background="charcoal">
          <header className="qm-gallery__bar">
            <BrandMark tagline="Gallery" />
            <div role="group" aria-label={strings.colorWorld} className="qm-gallery__worlds">
              {worlds.map((id) => (
                <button
                  key={id}
                  type="button"
                  aria-pressed={(world ?? "mauve") === id}
                  className="qm-gallery__world"
                  onClick={() => {
                    setWorld(id);
                    history.replaceState(null, "", `?world=${id}`);
                  }}
                >
                  {strings.worldNames[id] ?? id}
                </button>
              ))}
            </div>
            <TopBarActionSlot />
          </header>
          <main id="main" className="qm-gallery__main">
            <ControlsSection />
            <FeedbackSection />
            <OverlaysSection />
            <AtmosphereSection />
            <GallerySection title="Appearance">
              <Specimen label="World and background picker">
                <div className="qm-glass">
                  <WorldPickerPanel onSaveWorld={(id) => save({ theme: id })} />
                </div>
              </Specimen>
              <Specimen label="Appearance settings page" wide>
                <AppearanceSettings onSave={save} />
              </Specimen>
            </GallerySection>
            <SignalsSection />
          </main>
          <LanternCursor />
          <Vignette />
        </div>
      </TopBarSlotProvider>
    </ThemeProvider>
  );
}
