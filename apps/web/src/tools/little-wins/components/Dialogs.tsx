// The jar's smaller dialogs: deleting a note, the full jar, and a random memory.
import { Button, Dialog } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../../core/format/useFormat";
import { useTimeZone } from "../../../core/time/TodayProvider";
import { pickMemory } from "../model/rules";
import type { WinsJar, WinsMemory } from "../model/types";
import { useJarName } from "../useJarName";

export function DeleteWinDialog(props: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation("wins");
  return (
    <Dialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={t("delete.title")}
      description={t("delete.text")}
      size="sm"
      hideClose
      footer={
        <>
          <Button variant="quiet" onClick={() => props.onOpenChange(false)}>
            {t("delete.keep")}
          </Button>
          <Button variant="danger" onClick={props.onDelete}>
            {t("delete.confirm")}
          </Button>
        </>
      }
    />
  );
}

export function FullJarDialog(props: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Where the shelf can be opened from here. */
  onShelf?: () => void;
}) {
  const { t } = useTranslation("wins");
  return (
    <Dialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={t("full.title")}
      description={t("full.text")}
      size="sm"
      footer={
        <>
          {props.onShelf ? (
            <Button variant="quiet" onClick={props.onShelf}>
              {t("full.toShelf")}
            </Button>
          ) : null}
          <Button onClick={() => props.onOpenChange(false)}>{t("full.close")}</Button>
        </>
      }
    />
  );
}

/** A note drawn at random from the pool, never the same one twice in a row. */
export function RandomMemoryDialog(props: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  pool: readonly WinsMemory[];
  /** With the shelf on, the jar each memory came from is named. */
  jars?: readonly WinsJar[];
}) {
  const { t } = useTranslation("wins");
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange} title={t("memory.title")} size="sm">
      {props.open ? <MemoryDraw pool={props.pool} jars={props.jars} /> : null}
    </Dialog>
  );
}

function MemoryDraw(props: { pool: readonly WinsMemory[]; jars?: readonly WinsJar[] | undefined }) {
  const { t } = useTranslation("wins");
  const format = useFormat();
  const zone = useTimeZone();
  const jarName = useJarName();
  const [memory, setMemory] = useState(() => pickMemory(props.pool, null));
  if (!memory) return <p className="qm-wins-memory__empty">{t("memory.empty")}</p>;
  const jar = props.jars?.find((candidate) => candidate.id === memory.jar_id);
  const date = format.instant(memory.created_at, zone, { dateStyle: "long" });
  return (
    <div className="qm-wins-memory">
      <p className="qm-wins-memory__text">{memory.text}</p>
      <p className="qm-wins-memory__date">
        {date}
        {jar ? ` · ${t("memory.from", { name: jarName(jar) })}` : null}
      </p>
      {props.pool.length > 1 ? (
        <Button variant="quiet" onClick={() => setMemory(pickMemory(props.pool, memory.id))}>
          {t("memory.another")}
        </Button>
      ) : null}
    </div>
  );
}
