// The floating jar: small and glassy with just the jar, or expanded with a jar
// switcher, a random memory and the list of wins. A note is written right in
// the window: Ctrl+Enter puts it into the jar, Escape lets it go.
import { Button, IconButton } from "@quillmoor/ui";
import { Maximize2, Minimize2, Plus, Sparkles } from "lucide-react";
import { useId, useMemo, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../core/format/useFormat";
import { useTimeZone } from "../../core/time/TodayProvider";
import { FloatFrame } from "../../desktop/float/FloatFrame";
import { useFloatingTopic } from "../../desktop/float/useFloatingTopic";
import { desktop } from "../../desktop/shell";
import { saveWin, useWins } from "./api";
import { FullJarDialog, RandomMemoryDialog } from "./components/Dialogs";
import { JarPicture } from "./components/JarPicture";
import {
  readWinsFloatMode,
  storeWinsFloatMode,
  winsFloatSizes,
  type WinsFloatMode,
} from "./floatMode";
import { canAdd, checkText, jarMemories, shownJar } from "./model/rules";
import { jarCapacity, textMax } from "./model/types";
import type { WinsCollection } from "./model/types";
import { useJarAdding } from "./useJarAdding";
import { useJarName } from "./useJarName";
import { useWinsWriteContext } from "./useWinsWrites";
import "./wins.css";

export function FloatWinsPage() {
  const { t } = useTranslation("wins");
  const wins = useWins();
  return (
    <FloatFrame title={t("title")} bare>
      {wins.data ? (
        <FloatJar wins={wins.data} />
      ) : (
        <p role="status" className="qm-wins-float__status">
          {wins.isError ? t("loadFailed") : t("loading")}
        </p>
      )}
    </FloatFrame>
  );
}

function FloatJar({ wins }: { wins: WinsCollection }) {
  const { t } = useTranslation("wins");
  const format = useFormat();
  const zone = useTimeZone();
  const jarName = useJarName();
  const context = useWinsWriteContext();
  const topic = useFloatingTopic("wins");
  const [mode, setMode] = useState<WinsFloatMode>(readWinsFloatMode);
  const [chosen, setChosen] = useState<string | null>(null);
  const [draft, setDraft] = useState<string | null>(null);
  const [memoryOpen, setMemoryOpen] = useState(false);
  const adding = useJarAdding(wins);
  const field = useId();

  const jar = shownJar(
    wins,
    chosen ?? adding.saved?.jarId ?? topic ?? wins.featured_jar_id ?? wins.current_jar_id,
  );
  const memories = useMemo(() => (jar ? jarMemories(wins, jar.id) : []), [wins, jar]);
  const ids = useMemo(() => memories.map((memory) => memory.id), [memories]);
  if (!jar) return null;
  const name = jarName(jar);
  const count = Math.max(jar.count, memories.length);
  const expanded = mode === "expanded";

  const toggle = () => {
    const next: WinsFloatMode = expanded ? "compact" : "expanded";
    setMode(next);
    storeWinsFloatMode(next);
    const size = winsFloatSizes[next];
    void desktop?.windows.setSize(size.width, size.height).catch(() => undefined);
  };
  const checked = checkText(draft ?? "");
  const save = () => {
    if (!checked.ok) return;
    const { id } = saveWin(context, { text: checked.text, jarId: jar.id });
    adding.onSaved(id, jar.id);
    setDraft(null);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      save();
    } else if (event.key === "Escape") {
      event.preventDefault();
      setDraft(null);
    }
  };

  return (
    <div
      className="qm-wins-float"
      data-mode={mode}
      data-glass={!expanded && draft === null ? "true" : undefined}
    >
      <div className="qm-wins-float__tools">
        <IconButton
          size="sm"
          label={expanded ? t("float.compact") : t("float.expand")}
          aria-pressed={expanded}
          icon={expanded ? <Minimize2 size={14} /> : <Maximize2 size={14} />}
          onClick={toggle}
        />
        {canAdd({ count, completed_at: jar.completed_at }) && draft === null ? (
          <IconButton
            size="sm"
            label={t("jar.add")}
            icon={<Plus size={14} />}
            onClick={() => setDraft("")}
          />
        ) : null}
        {expanded ? (
          <IconButton
            size="sm"
            label={t("memory.open")}
            icon={<Sparkles size={14} />}
            onClick={() => setMemoryOpen(true)}
          />
        ) : null}
      </div>
      {expanded && wins.jars.length > 1 ? (
        <label className="qm-wins-float__switcher">
          <span>{t("float.switcher")}</span>
          <select value={jar.id} onChange={(event) => setChosen(event.target.value)}>
            {wins.jars.map((candidate) => (
              <option key={candidate.id} value={candidate.id}>
                {jarName(candidate)}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      <JarPicture
        ids={ids}
        label={t("jar.label", { name, count })}
        fallId={adding.saved?.id ?? null}
        lit={adding.litJarId === jar.id}
        className="qm-wins-float__jar"
      />
      <p className="qm-wins-float__name">{name}</p>
      <p className="qm-wins-float__count">{t("jar.count", { count, capacity: jarCapacity })}</p>
      {draft !== null ? (
        <div className="qm-wins-float__form">
          <label htmlFor={field} className="qm-visually-hidden">
            {t("capture.addTitle")}
          </label>
          <textarea
            id={field}
            rows={3}
            maxLength={textMax}
            placeholder={t("capture.placeholder")}
            value={draft}
            autoFocus
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <div className="qm-wins-float__form-actions">
            <Button size="sm" variant="quiet" onClick={() => setDraft(null)}>
              {t("float.cancel")}
            </Button>
            <Button size="sm" disabled={!checked.ok} onClick={save}>
              {t("capture.add")}
            </Button>
          </div>
        </div>
      ) : null}
      {expanded ? (
        <ul className="qm-wins-float__list" aria-label={t("list.title")}>
          {[...memories].reverse().map((memory) => (
            <li key={memory.id}>
              <span className="qm-wins-float__date">
                {format.instant(memory.created_at, zone, { dateStyle: "long" })}
              </span>
              <span>{memory.text}</span>
            </li>
          ))}
        </ul>
      ) : null}
      <RandomMemoryDialog
        open={memoryOpen}
        onOpenChange={setMemoryOpen}
        pool={wins.shelf ? wins.memories : memories}
        {...(wins.shelf ? { jars: wins.jars } : {})}
      />
      <FullJarDialog open={adding.fullOpen} onOpenChange={adding.setFullOpen} />
    </div>
  );
}
