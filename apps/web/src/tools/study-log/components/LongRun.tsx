// After a long timer run: an invitation to put it into the little wins jar,
// with a line to start from.
import { Button } from "@quillmoor/ui";
import { useState } from "react";
import { useWins } from "../../little-wins/api";
import { CaptureDialog } from "../../little-wins/components/CaptureDialog";
import { useWinsWriteContext } from "../../little-wins/useWinsWrites";
import { winOf, type LoggedRun } from "../model/longRun";
import type { LogWords } from "../useLogWords";

export function LongRun(props: { words: LogWords; run: LoggedRun }) {
  const { t } = props.words;
  const context = useWinsWriteContext();
  // A win goes into the jar as it is loaded; until then the button waits.
  const wins = useWins();
  const [open, setOpen] = useState(false);
  const [saved, setSaved] = useState(false);
  if (saved) return <p className="qm-study-log-card__note">{t("session.inTheJar")}</p>;
  const { about, minutes } = winOf(props.run);
  const prefill = about
    ? t("session.winAbout", { about, minutes })
    : t("session.winPlain", { minutes });
  return (
    <div className="qm-study-log-card__note">
      <p>{t("session.longRun")}</p>
      <Button size="sm" variant="quiet" disabled={!wins.data} onClick={() => setOpen(true)}>
        {t("session.intoTheJar")}
      </Button>
      <CaptureDialog
        open={open}
        onOpenChange={setOpen}
        context={context}
        prefill={prefill}
        onSaved={() => setSaved(true)}
      />
    </div>
  );
}
