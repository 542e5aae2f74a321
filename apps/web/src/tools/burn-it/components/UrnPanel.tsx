// The urn: ash up to its fill, the counts, and, once full, giving the ash to
// the wind.
import { Button, useReducedMotion } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { WriteOutcome } from "../../../core/sync/write";
import { useWins } from "../../little-wins/api";
import { CaptureDialog } from "../../little-wins/components/CaptureDialog";
import { useWinsWriteContext } from "../../little-wins/useWinsWrites";
import { useFormat } from "../../../core/format/useFormat";
import { useTimeZone } from "../../../core/time/TodayProvider";
import { ashHeight, capacityOf, isFull } from "../model/urn";
import type { Urn } from "../model/urn";
import { HoldButton } from "./HoldButton";
import { UrnPicture } from "./UrnPicture";
import { WindCanvas } from "./WindCanvas";

type Chapter = "none" | "wind" | "behind";

export function UrnPanel({ urn, onScatter }: { urn: Urn; onScatter: () => Promise<WriteOutcome> }) {
  const { t } = useTranslation("burn");
  const format = useFormat();
  const zone = useTimeZone();
  const reduced = useReducedMotion();
  const [chapter, setChapter] = useState<Chapter>("none");
  const capacity = capacityOf(urn);
  const ash = ashHeight(urn);
  // The ash leaves at once; the chapter closes when the wind has passed, or,
  // without motion, once the scattering was taken.
  const scatter = () => {
    const outcome = onScatter();
    if (!reduced) {
      setChapter("wind");
      return;
    }
    void outcome.then((result) => result.ok && setChapter("behind"));
  };

  return (
    <section className="qm-burn-urn" aria-labelledby="qm-burn-urn-title" data-tour="urn">
      <h2 id="qm-burn-urn-title">{t("urn.title")}</h2>
      <div className="qm-burn-urn-stage">
        <UrnPicture
          ashPercent={ash}
          label={t("urn.picture", { percent: Math.round((urn.in_urn / capacity) * 100) })}
        />
        {chapter === "wind" ? <WindCanvas onDone={() => setChapter("behind")} /> : null}
      </div>
      <p className="qm-burn-urn-count">{urn.released}</p>
      <p>{urn.released === 0 ? t("urn.empty") : t("urn.released", { count: urn.released })}</p>
      <p>{t("urn.fill", { count: urn.in_urn, capacity })}</p>
      {urn.last_released_at ? (
        <p>
          {t("urn.last", {
            date: format.instant(urn.last_released_at, zone, { dateStyle: "long" }),
          })}
        </p>
      ) : null}
      {urn.scattered > 0 ? <p>{t("urn.scattered", { count: urn.scattered })}</p> : null}
      {isFull(urn) ? (
        <div className="qm-burn-urn-full">
          <p>{t("urn.full")}</p>
          <p>{t("urn.offer")}</p>
          <HoldButton label={t("urn.scatterButton")} hint={t("holdHint")} onHeld={scatter} />
        </div>
      ) : null}
      {chapter === "behind" && !isFull(urn) ? <ChapterBehind /> : null}
    </section>
  );
}

/** After the wind: a whole chapter behind, and the offer to keep it as a little win. */
function ChapterBehind() {
  const { t } = useTranslation("burn");
  // The jar must be loaded before a note can go into it.
  useWins();
  const context = useWinsWriteContext();
  const [capturing, setCapturing] = useState(false);
  const [kept, setKept] = useState(false);
  return (
    <div className="qm-burn-urn-chapter" role="status">
      <p className="qm-burn-urn-chapter-title">{t("urn.chapter")}</p>
      <p>{t("urn.chapterText")}</p>
      {kept ? (
        <p>{t("urn.inJar")}</p>
      ) : (
        <>
          <p>{t("urn.keep")}</p>
          <Button size="sm" onClick={() => setCapturing(true)}>
            {t("urn.intoJar")}
          </Button>
        </>
      )}
      <CaptureDialog
        open={capturing}
        onOpenChange={setCapturing}
        context={context}
        prefill={t("urn.winText")}
        onSaved={() => setKept(true)}
      />
    </div>
  );
}
