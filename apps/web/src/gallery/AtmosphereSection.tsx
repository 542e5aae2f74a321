import { backgrounds } from "@quillmoor/tokens";
import { Button, Card, useInterfaceStrings } from "@quillmoor/ui";
import { setBackground, useBackground } from "../appearance/background";
import {
  AmbientBackdrop,
  CardScene,
  Entrance,
  HeroScene,
  Seedling,
  ToolBackdrop,
} from "../atmosphere/Atmosphere";
import { GallerySection, Specimen } from "./GallerySection";

export function AtmosphereSection() {
  const strings = useInterfaceStrings();
  const background = useBackground();
  return (
    <GallerySection title="Atmosphere">
      <Specimen label="Hero scene with candles and drift" wide>
        <HeroScene className="qm-gallery__hero">
          <p className="qm-eyebrow">Good evening</p>
          <p className="qm-gallery__hero-title">Your calm corner</p>
        </HeroScene>
      </Specimen>
      <Specimen label="Budget planner hero scenes" wide>
        <div className="qm-gallery__cards">
          <HeroScene budgetScene={0} className="qm-gallery__hero qm-gallery__hero--small" />
          <HeroScene budgetScene={1} className="qm-gallery__hero qm-gallery__hero--small" />
        </div>
      </Specimen>
      <Specimen label="Ambient backdrop with petals" wide>
        <div className="qm-gallery__ambient">
          <AmbientBackdrop petals />
          <p className="qm-gallery__text qm-gallery__over">Light drifts slowly behind the page.</p>
        </div>
      </Specimen>
      <Specimen label="Seedling">
        <Seedling />
        <Seedling size={96} world="forest" />
      </Specimen>
      <Specimen label="Card scene and entrances">
        <div className="qm-gallery__cards">
          {[0, 1].map((i) => (
            <Entrance key={i} index={i}>
              <Card padding="default" className="qm-gallery__scene-card">
                <CardScene />
                <p className="qm-gallery__over">Library card {i + 1}</p>
              </Card>
            </Entrance>
          ))}
        </div>
      </Specimen>
      <Specimen label="Tool backdrop by background" wide>
        <div className="qm-gallery__ambient">
          <ToolBackdrop />
          <div className="qm-gallery__over qm-gallery__stage">
            {backgrounds.map((id) => (
              <Button
                key={id}
                size="sm"
                variant={id === background ? "brand" : "quiet"}
                aria-pressed={id === background}
                onClick={() => setBackground(id)}
              >
                {id === "charcoal" ? "Charcoal" : (strings.worldNames[id] ?? id)}
              </Button>
            ))}
          </div>
        </div>
      </Specimen>
    </GallerySection>
  );
}
