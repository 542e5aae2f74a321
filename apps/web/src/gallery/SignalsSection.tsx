import { Button } from "@quillmoor/ui";
import { useEffect, useState } from "react";
import { onPing, sendPing } from "../desktop/signals";
import { GallerySection, Specimen } from "./GallerySection";

/** Open the gallery twice: a ping sent here arrives in the other page only. */
export function SignalsSection() {
  const [received, setReceived] = useState(0);
  const [sent, setSent] = useState(0);
  useEffect(() => onPing("qm.todo.ping", () => setReceived((n) => n + 1)), []);
  return (
    <GallerySection title="Signals between windows">
      <Specimen label="To-do ping">
        <Button
          variant="quiet"
          onClick={() => {
            sendPing("qm.todo.ping");
            setSent((n) => n + 1);
          }}
        >
          Send to-do ping
        </Button>
        <p className="qm-gallery__text">
          Sent <output data-testid="pings-sent">{sent}</output>, received{" "}
          <output data-testid="pings-received">{received}</output>
        </p>
      </Specimen>
    </GallerySection>
  );
}
