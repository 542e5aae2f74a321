// The capture window: one line at a time into the pocket, or straight into a
// tool. Every line is stored in the outbox before it counts as caught, so
// closing the window at once loses nothing. The main window makes it hidden
// soon after start and it only hides when closed, so the shortcut is quick.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { FloatFrame } from "../../desktop/float/FloatFrame";
import { desktop } from "../../desktop/shell";
import { useToday } from "../../core/time/TodayProvider";
import { StepForm, offeredTargets, useHabitLimitFull } from "./components/StepForm";
import { completeChoice, initialDraft, type StepDraft } from "./model/targets";
import { cutText, itemLimit, lineFor } from "./model/text";
import type { SortTarget } from "./model/types";
import { usePocketFlows } from "./usePocket";
import "./pocket.css";

export const caughtLimit = 3;
const refocusDelayMs = 60;

type Destination = "pocket" | SortTarget;

interface Caught {
  key: number;
  text: string;
  where: string;
}

export function CapturePage() {
  const { t } = useTranslation("pocket");
  const today = useToday();
  const flows = usePocketFlows({ queueFirst: true });
  const input = useRef<HTMLInputElement>(null);
  const pending = useRef(new Set<Promise<unknown>>());
  const counter = useRef(0);
  const [text, setText] = useState("");
  const [destination, setDestination] = useState<Destination>("pocket");
  const [draft, setDraft] = useState<StepDraft | null>(null);
  const [caught, setCaught] = useState<Caught[]>([]);
  const limitFull = useHabitLimitFull(destination === "habit");

  useEffect(() => {
    const focus = () => input.current?.focus();
    focus();
    window.addEventListener("focus", focus);
    return () => window.removeEventListener("focus", focus);
  }, []);

  // Closing, by Esc or by the frame's button, waits for the lines still being
  // stored. The window then only hides, emptied, so the next shortcut shows it
  // at once instead of starting the app again.
  const close = useCallback(() => {
    void Promise.allSettled([...pending.current]).then(async () => {
      setText("");
      setDestination("pocket");
      setDraft(null);
      setCaught([]);
      await desktop?.windows.hide().catch(() => desktop?.windows.close().catch(() => undefined));
    });
  }, []);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      close();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [close]);

  const choose = (next: Destination) => {
    setDestination(next);
    setDraft(next === "pocket" ? null : initialDraft(next, today));
    setTimeout(() => input.current?.focus(), refocusDelayMs);
  };

  const track = (work: Promise<unknown>, line: string, where: string) => {
    pending.current.add(work);
    void work.finally(() => {
      pending.current.delete(work);
      counter.current += 1;
      const entry = { key: counter.current, text: line, where };
      setCaught((list) => [entry, ...list].slice(0, caughtLimit));
    });
  };

  const submit = () => {
    const line = lineFor(text, itemLimit);
    if (line === "") return;
    if (destination === "pocket") {
      const captured = flows.capture(text);
      if (!captured) return;
      track(captured.outcome, line, "");
    } else {
      const choice = draft ? completeChoice(draft, limitFull) : null;
      // An unfinished step keeps the line where it is.
      if (!choice) return;
      track(flows.sendStraight(line, choice), line, flows.where(choice));
    }
    setText("");
    input.current?.focus();
  };

  return (
    <FloatFrame title={t("title")} bare onClose={close}>
      <div className="qm-capture">
        <div className="qm-capture__head">
          <select
            aria-label={t("capture.whereItGoes")}
            value={destination}
            onChange={(event) => choose(event.target.value as Destination)}
          >
            <option value="pocket">{t("title")}</option>
            <hr />
            {offeredTargets.map((target) => (
              <option key={target} value={target}>
                {t(`tools.${target}`)}
              </option>
            ))}
          </select>
        </div>
        <input
          ref={input}
          className="qm-capture__input"
          aria-label={t("intoPocket")}
          placeholder={t("placeholder")}
          value={text}
          onChange={(event) => setText(cutText(event.target.value, itemLimit))}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
            event.preventDefault();
            submit();
          }}
        />
        {draft && <StepForm draft={draft} onChange={setDraft} limitFull={limitFull} />}
        {caught.length > 0 && (
          <ul className="qm-capture__caught" aria-label={t("capture.caught")}>
            {caught.map((entry) => (
              <li key={entry.key}>
                <span>{entry.text}</span>
                {entry.where && <span className="qm-capture__where"> · {entry.where}</span>}
              </li>
            ))}
          </ul>
        )}
        <p className="qm-capture__hint">
          {destination === "pocket" ? t("capture.hintPocket") : t("capture.hintTool")}
        </p>
      </div>
    </FloatFrame>
  );
}
