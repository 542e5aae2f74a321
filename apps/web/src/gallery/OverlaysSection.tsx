import { Button, ConfirmDialog, Dialog, Field, Input, Sheet, Tooltip } from "@quillmoor/ui";
import { useState } from "react";
import { GallerySection, Specimen } from "./GallerySection";

export function OverlaysSection() {
  const [confirming, setConfirming] = useState(false);
  return (
    <GallerySection title="Overlays">
      <Specimen label="Tooltip">
        <Tooltip content="Opens after a short pause">
          <Button variant="quiet">Hover me</Button>
        </Tooltip>
        <Tooltip content="Above" side="top">
          <Button variant="ghost">And me</Button>
        </Tooltip>
      </Specimen>
      <Specimen label="Dialogs">
        <Dialog
          trigger={<Button variant="quiet">Open dialog</Button>}
          title="Rename Topic"
          description="A short name reads best on the shelf."
          footer={<Button>Save</Button>}
        >
          <Field label="Name">
            <Input defaultValue="Latin verbs" />
          </Field>
        </Dialog>
        <Button variant="danger" onClick={() => setConfirming(true)}>
          Confirm dialog
        </Button>
        <ConfirmDialog
          open={confirming}
          onOpenChange={setConfirming}
          title="Delete this habit?"
          description="Its history goes with it."
          note="This cannot be undone."
          confirmLabel="Delete"
          tone="danger"
          onConfirm={() => setConfirming(false)}
        />
      </Specimen>
      <Specimen label="Sheets">
        <Sheet
          trigger={<Button variant="quiet">Right</Button>}
          title="Sync"
          description="Changes waiting to be sent."
        >
          <p>Nothing is waiting.</p>
        </Sheet>
        <Sheet
          trigger={<Button variant="quiet">Left</Button>}
          side="left"
          title="Navigation"
          hideTitle
        >
          <p>Links go here.</p>
        </Sheet>
        <Sheet trigger={<Button variant="quiet">Bottom</Button>} side="bottom" title="Filters">
          <p>Choose what to show.</p>
        </Sheet>
      </Specimen>
    </GallerySection>
  );
}
