// Writing, burning, gone. The text lives only in this component's state: it
// goes into no query, no write, no storage and no address, and each round
// mounts a fresh text area, so undo cannot bring an earlier sheet back.
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useReducedMotion } from "@quillmoor/ui";
import { pickOffsets, roundWords } from "../model/words";
import { BurningSheet } from "./BurningSheet";
import { HoldButton } from "./HoldButton";

type Stage = "writing" | "burning" | "gone";

export function Ritual({ onBurn }: { onBurn: () => void }) {
  const { t } = useTranslation("burn");
  const reduced = useReducedMotion();
  const offsets = useMemo(() => pickOffsets(), []);
  const [round, setRound] = useState(0);
  const [stage, setStage] = useState<Stage>("writing");
  const [text, setText] = useState("");
  const [font, setFont] = useState("16px serif");
  const sheet = useRef<HTMLTextAreaElement>(null);
  const words = roundWords(offsets, round);
  const before = t("words.before", { returnObjects: true }) as string[];
  const after = t("words.after", { returnObjects: true }) as string[];

  // Leaving the page (or the page being put away) drops the text.
  useEffect(() => {
    const drop = () => {
      setText("");
      if (sheet.current) sheet.current.value = "";
    };
    window.addEventListener("pagehide", drop);
    return () => {
      window.removeEventListener("pagehide", drop);
    };
  }, []);

  // A sheet grows with its text.
  useEffect(() => {
    const area = sheet.current;
    if (!area) return;
    area.style.height = "auto";
    area.style.height = `${area.scrollHeight}px`;
  }, [text, round]);

  const burn = () => {
    if (stage !== "writing" || text.trim() === "") return;
    const area = sheet.current;
    if (area) {
      const style = getComputedStyle(area);
      setFont(`${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`);
    }
    setStage("burning");
    onBurn();
  };

  const burnt = () => {
    setText("");
    setStage("gone");
  };

  const nextRound = () => {
    setRound((r) => r + 1);
    setText("");
    setStage("writing");
  };

  return (
    <section className="qm-burn-ritual" aria-labelledby="qm-burn-heading">
      <p className="qm-burn-eyebrow">{t("eyebrow")}</p>
      <h2 id="qm-burn-heading">{t("heading")}</h2>
      <p className="qm-burn-lead">{t("lead")}</p>
      {stage === "gone" ? (
        <div className="qm-burn-gone" role="status">
          <p className="qm-burn-gone-title">{t("gone")}</p>
          <p>{after[words.after]}</p>
          <button type="button" className="qm-burn-again" onClick={nextRound}>
            {t("again")}
          </button>
        </div>
      ) : (
        <div className={stage === "burning" ? "qm-burn-sheet is-burning" : "qm-burn-sheet"}>
          <textarea
            key={round}
            ref={sheet}
            className="qm-burn-text"
            aria-label={t("sheetLabel")}
            placeholder={t("placeholder")}
            maxLength={2000}
            rows={6}
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="off"
            spellCheck={false}
            data-gramm="false"
            readOnly={stage === "burning"}
            value={text}
            onChange={(event) => setText(event.target.value)}
            data-tour="paper"
          />
          {stage === "burning" ? (
            <BurningSheet text={text} font={font} reduced={reduced} onDone={burnt} />
          ) : null}
        </div>
      )}
      {stage === "writing" && text.trim() !== "" ? (
        <div className="qm-burn-act">
          <p className="qm-burn-word">{before[words.before]}</p>
          <span data-tour="hold">
            <HoldButton label={t("burnButton")} hint={t("holdHint")} onHeld={burn} />
          </span>
        </div>
      ) : null}
      <p className="qm-burn-promise">{t("promise")}</p>
    </section>
  );
}
