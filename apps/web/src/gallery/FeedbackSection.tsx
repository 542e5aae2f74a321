import {
  Appear,
  Button,
  Card,
  CardHeading,
  EmptyState,
  ErrorState,
  FormAlert,
  Notice,
  PageHeader,
  ProgressBar,
  RingChart,
  SettingsSection,
  Skeleton,
  StatusRegion,
  useAnimatedValue,
  useCountUp,
  useNow,
} from "@quillmoor/ui";
import { useState } from "react";
import { GallerySection, Specimen } from "./GallerySection";

function Numbers() {
  const [target, setTarget] = useState(120);
  const animated = useAnimatedValue(target);
  const counted = useCountUp(target);
  const now = useNow(1000);
  return (
    <div className="qm-gallery__column">
      <p>
        Animated value: <strong>{animated.toFixed(0)}</strong> · Count-up:{" "}
        <strong>{counted.toFixed(0)}</strong>
      </p>
      <p>Now ticker: {now.toISOString().slice(11, 19)} UTC</p>
      <Button size="sm" variant="quiet" onClick={() => setTarget((t) => (t === 120 ? 480 : 120))}>
        Change the number
      </Button>
    </div>
  );
}

export function FeedbackSection() {
  const [shown, setShown] = useState(true);
  return (
    <>
      <GallerySection title="Surfaces">
        <Specimen label="Page header (actions go to the top bar)" wide>
          <PageHeader
            title="Gallery"
            description="Every shared control in the current world."
            actions={<Button size="sm">Top bar action</Button>}
          />
        </Specimen>
        <Specimen label="Card with heading, lift and rise" wide>
          <div className="qm-gallery__cards">
            {[0, 1, 2].map((i) => (
              <Card key={i} lift rise={i}>
                <CardHeading
                  eyebrow="This week"
                  title={`Card ${i + 1}`}
                  action={
                    <Button size="sm" variant="ghost">
                      Open
                    </Button>
                  }
                />
                <p className="qm-gallery__text">
                  Small steps, kept with care, add up to something you can see.
                </p>
              </Card>
            ))}
          </div>
        </Specimen>
        <Specimen label="Settings sections" wide>
          <SettingsSection
            title="Glass and Light"
            description="These settings apply to this device only."
          >
            <p className="qm-gallery__text">
              Animations follow your system’s reduced motion setting.
            </p>
          </SettingsSection>
          <SettingsSection
            title="Delete Account"
            description="This cannot be undone."
            tone="danger"
            index={1}
          >
            <Button variant="danger">Delete account</Button>
          </SettingsSection>
        </Specimen>
      </GallerySection>

      <GallerySection title="Messages">
        <Specimen label="Notices" wide>
          <Notice
            action={
              <Button size="sm" variant="quiet">
                Undo
              </Button>
            }
          >
            Your list was sorted by due date.
          </Notice>
          <Notice tone="attention">You are offline. Changes are kept and sent later.</Notice>
          <Notice tone="danger">Could not save: To-do List</Notice>
        </Specimen>
        <Specimen label="Form alerts">
          <FormAlert>Those details did not match.</FormAlert>
          <FormAlert tone="success">Saved.</FormAlert>
        </Specimen>
        <Specimen label="Error state">
          <ErrorState
            title="Something Went Wrong"
            description="This page could not be shown. Your data is safe."
            reference="network_error"
            action={<Button variant="quiet">Try again</Button>}
          />
        </Specimen>
        <Specimen label="Empty state">
          <EmptyState
            eyebrow="Little wins"
            title="Nothing Here Yet"
            description="Your first win is waiting to be written down."
            actions={<Button>Add a win</Button>}
          />
        </Specimen>
        <Specimen label="Status region and skeletons">
          <StatusRegion className="qm-gallery__grow">
            <div className="qm-gallery__column">
              <Skeleton style={{ height: 14, width: "70%" }} />
              <Skeleton style={{ height: 14, width: "90%" }} />
              <Skeleton style={{ height: 48 }} />
            </div>
          </StatusRegion>
        </Specimen>
      </GallerySection>

      <GallerySection title="Progress">
        <Specimen label="Progress bars: 40, 100, 120 (over), −5 (empty)" wide>
          <div className="qm-gallery__column">
            <ProgressBar value={40} label="Forty" size="sm" />
            <ProgressBar value={100} label="Full" />
            <ProgressBar value={120} label="Over" size="lg" />
            <ProgressBar value={-5} label="Empty" />
          </div>
        </Specimen>
        <Specimen label="Ring charts: 64 %, full, over, max 0">
          <RingChart value={64} label="Sixty-four">
            64%
          </RingChart>
          <RingChart value={7} max={7} label="Full">
            7/7
          </RingChart>
          <RingChart value={9} max={7} label="Over">
            9/7
          </RingChart>
          <RingChart value={2} max={0} label="Nothing planned" size={56} thickness={5} />
        </Specimen>
      </GallerySection>

      <GallerySection title="Motion">
        <Specimen label="Appear">
          <div className="qm-gallery__column">
            <Button size="sm" variant="quiet" onClick={() => setShown((s) => !s)}>
              {shown ? "Hide" : "Show"}
            </Button>
            <Appear show={shown} id="note">
              <Card padding="compact">Here I am.</Card>
            </Appear>
          </div>
        </Specimen>
        <Specimen label="Animated value, count-up, now ticker">
          <Numbers />
        </Specimen>
      </GallerySection>
    </>
  );
}
