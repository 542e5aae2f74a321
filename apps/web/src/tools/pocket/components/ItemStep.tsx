// The chips under an item and the one open step with its "Sort in".
import { Button } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useToday } from "../../../core/time/TodayProvider";
import { completeChoice, initialDraft, type SortChoice, type StepDraft } from "../model/targets";
import type { PocketItem, SortTarget } from "../model/types";
import { offeredTargets, StepForm, useHabitLimitFull } from "./StepForm";

export function ItemSteps(props: {
  item: PocketItem;
  sortIn: (item: PocketItem, choice: SortChoice) => Promise<boolean>;
}) {
  const { t } = useTranslation("pocket");
  const today = useToday();
  const [draft, setDraft] = useState<StepDraft | null>(null);
  const [running, setRunning] = useState(false);
  const limitFull = useHabitLimitFull(draft?.target === "habit");
  const choice = draft ? completeChoice(draft, limitFull) : null;
  const toggle = (target: SortTarget) =>
    setDraft((open) => (open?.target === target ? null : initialDraft(target, today)));
  return (
    <>
      <div className="qm-pocket-item__chips" role="group" aria-label={t("sortInto")}>
        {offeredTargets.map((target) => (
          <button
            key={target}
            type="button"
            className="qm-pocket-chip"
            aria-expanded={draft?.target === target}
            onClick={() => toggle(target)}
          >
            {t(`chips.${target}`)}
          </button>
        ))}
      </div>
      {draft && (
        <div className="qm-pocket-step">
          <StepForm draft={draft} onChange={setDraft} limitFull={limitFull} />
          <Button
            size="sm"
            disabled={!choice || running}
            onClick={() => {
              if (!choice) return;
              setRunning(true);
              void props.sortIn(props.item, choice).then((done) => {
                setRunning(false);
                if (done) setDraft(null);
              });
            }}
          >
            {t("sortIn")}
          </Button>
        </div>
      )}
    </>
  );
}
