import { Card } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { progress, statusCounts } from "../model/rules";
import type { GiftBoard } from "../model/types";
import { ProgressRing } from "./Ring";

function progressWords(done: number, total: number): string {
  if (total === 0 || done === 0) return "none";
  if (done === total) return "all";
  return done * 2 > total ? "half" : "started";
}

export function Overview(props: { board: GiftBoard; figures: boolean }) {
  const { t } = useTranslation("gifts");
  const counts = statusCounts(props.board.gifts);
  const { done, total } = progress(props.board.gifts);
  const figures: [string, number][] = [
    ["people", props.board.people.length],
    ["ideas", counts.idea],
    ["bought", counts.bought],
    ["wrapped", counts.wrapped],
    ["given", counts.given],
  ];
  return (
    <Card className="qm-gifts-overview" padding="compact" lift data-tour="stats">
      <dl className="qm-gifts-overview__figures" aria-label={t("overview.label")}>
        {figures.map(([key, value]) => (
          <div key={key}>
            <dt>{t(`overview.${key}`)}</dt>
            <dd>{value}</dd>
          </div>
        ))}
        <div className="qm-gifts-overview__progress">
          <dt>{t("overview.takenCare")}</dt>
          <dd>
            {props.figures ? (
              <>
                {total === 0 ? t("overview.none") : t("overview.doneOf", { done, total })}
                {total > 0 && (
                  <ProgressRing
                    done={done}
                    total={total}
                    label={t("overview.ring", { done, total })}
                  />
                )}
              </>
            ) : (
              t(`overview.words.${progressWords(done, total)}`)
            )}
          </dd>
        </div>
      </dl>
    </Card>
  );
}
