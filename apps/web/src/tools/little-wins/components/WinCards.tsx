// "Your little wins": the jar's notes on cards, newest first, each covered
// until it is opened, shown all at once, or just saved.
import { Button } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../../core/format/useFormat";
import { useTimeZone } from "../../../core/time/TodayProvider";
import { cardTint, coverLines } from "../model/rules";
import type { WinsMemory } from "../model/types";

export interface WinCardsProps {
  /** Newest first. */
  memories: readonly WinsMemory[];
  isOpen: (memory: WinsMemory) => boolean;
  onOpen: (memory: WinsMemory) => void;
  onEdit: (memory: WinsMemory) => void;
  onDelete: (memory: WinsMemory) => void;
}

export function WinCards(props: WinCardsProps) {
  const { t } = useTranslation("wins");
  const format = useFormat();
  const zone = useTimeZone();
  if (props.memories.length === 0) return <p className="qm-wins-cards__empty">{t("list.empty")}</p>;
  return (
    <ul className="qm-wins-cards">
      {props.memories.map((memory) => {
        const date = format.instant(memory.created_at, zone, { dateStyle: "long" });
        const open = props.isOpen(memory);
        return (
          <li key={memory.id} className="qm-wins-card" data-tint={cardTint(memory.id)}>
            <button
              type="button"
              className="qm-wins-card__face"
              aria-label={open ? undefined : t("list.covered", { date })}
              onClick={() => props.onOpen(memory)}
            >
              <span className="qm-wins-card__date">{date}</span>
              {open ? (
                <span className="qm-wins-card__text">{memory.text}</span>
              ) : (
                <span
                  className="qm-wins-card__cover"
                  aria-hidden="true"
                  style={{ height: `${coverLines(memory.text)}em` }}
                />
              )}
            </button>
            {open ? (
              <div className="qm-wins-card__actions">
                <Button size="sm" variant="quiet" onClick={() => props.onEdit(memory)}>
                  {t("list.edit")}
                </Button>
                <Button size="sm" variant="quiet" onClick={() => props.onDelete(memory)}>
                  {t("list.delete")}
                </Button>
              </div>
            ) : null}
          </li>
        );
      })}
    </ul>
  );
}
