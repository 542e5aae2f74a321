// The weekly goal in hours.
import { Button, Dialog, Field, Input } from "@quillmoor/ui";
import { useState } from "react";
import { goalMinutes } from "../model/entry";
import type { LogWords } from "../useLogWords";

export function GoalDialog(props: {
  words: LogWords;
  current: number | null;
  onClose: () => void;
  onSave: (minutes: number | null) => void;
}) {
  const { t } = props.words;
  const [text, setText] = useState(() => String(props.current === null ? 5 : props.current / 60));
  const minutes = goalMinutes(text);
  const save = (value: number | null) => {
    props.onSave(value);
    props.onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) props.onClose();
      }}
      title={t("goal.title")}
      description={t("goal.description")}
      footer={
        <>
          {props.current !== null && (
            <Button variant="quiet" onClick={() => save(null)}>
              {t("goal.none")}
            </Button>
          )}
          <Button disabled={minutes === null} onClick={() => save(minutes)}>
            {t("goal.save")}
          </Button>
        </>
      }
    >
      <Field label={t("goal.hours")} error={minutes === null ? t("goal.error") : undefined}>
        <Input inputMode="decimal" value={text} onChange={(event) => setText(event.target.value)} />
      </Field>
    </Dialog>
  );
}
