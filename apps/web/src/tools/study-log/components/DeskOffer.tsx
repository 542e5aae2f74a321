// The offer to add the last logged subject and topic to the study desk, while
// one is stored and the desk does not hold them yet.
import { Button } from "@quillmoor/ui";
import { useState, useSyncExternalStore } from "react";
import type { DeskLibrary } from "../deskLibrary";
import { loadDeskOffer, onDeviceNotes, saveDeskOffer } from "../deviceNotes";
import { deskOfferWording } from "../model/names";
import type { LogWords } from "../useLogWords";

export function DeskOffer(props: { words: LogWords; library: DeskLibrary }) {
  const { t } = props.words;
  const offer = useSyncExternalStore(onDeviceNotes, loadDeskOffer);
  const [busy, setBusy] = useState(false);
  const [added, setAdded] = useState(false);
  if (added) return <p className="qm-study-log-card__note">{t("desk.added")}</p>;
  const wording = offer ? deskOfferWording(offer, props.library.areas) : null;
  if (!offer || !wording) return null;
  const add = async () => {
    setBusy(true);
    const ok = await props.library.add(offer.subject.trim(), offer.topic.trim());
    setBusy(false);
    // A failure leaves the offer standing; the study desk says what went wrong.
    if (!ok) return;
    saveDeskOffer(null);
    setAdded(true);
  };
  return (
    <div className="qm-study-log-card__note" data-tour="desk">
      <p>{t(`desk.${wording.kind}`, wording)}</p>
      <div className="qm-study-log-card__actions">
        <Button size="sm" variant="quiet" onClick={() => saveDeskOffer(null)}>
          {t("desk.no")}
        </Button>
        <Button size="sm" disabled={busy} onClick={() => void add()}>
          {t("desk.add")}
        </Button>
      </div>
    </div>
  );
}
