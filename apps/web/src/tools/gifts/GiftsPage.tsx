import { Button, Card, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { useNavigate, useSearch } from "@tanstack/react-router";
import { Eye, EyeOff } from "lucide-react";
import type { ReactNode } from "react";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../core/api/describeError";
import { useGiftBoard } from "./api";
import { GiftBackdrop } from "./components/Backdrop";
import { GiftDialog, GiftList, QuickGiftLine } from "./components/Gifts";
import { LookPanel } from "./components/Look";
import { OccasionsTab } from "./components/Occasions";
import { Overview } from "./components/Overview";
import { PeopleTab } from "./components/People";
import { SidePanel } from "./components/Side";
import { comingUp, sortGifts } from "./model/rules";
import type { Gift, GiftBoard } from "./model/types";
import { giftsSearch, giftTabs, type GiftTab } from "./tool";
import { setDiscreet, useDiscreet, useGiftLook, useGiftWrites, useMoney } from "./useGifts";
import "./gifts.css";

/** The page's frame: backdrop, head with discreet mode and look, then the content. */
export function GiftFrame(props: { children: ReactNode; tour?: boolean }) {
  const { t } = useTranslation("gifts");
  const [look, changeLook] = useGiftLook();
  const discreet = useDiscreet();
  return (
    <div className="qm-gifts" data-winter={look.winter ? "on" : "off"}>
      <GiftBackdrop winter={look.winter} snow={look.snow} />
      <PageHeader
        title={t("title")}
        actions={
          <div className="qm-gifts-head">
            <button
              type="button"
              className="qm-gifts-head-button"
              aria-pressed={discreet}
              aria-label={t(discreet ? "discreet.off" : "discreet.on")}
              title={t(discreet ? "discreet.off" : "discreet.on")}
              data-tour={props.tour ? "discreet" : undefined}
              onClick={() => setDiscreet(!discreet)}
            >
              {discreet ? (
                <EyeOff size={16} aria-hidden="true" />
              ) : (
                <Eye size={16} aria-hidden="true" />
              )}
            </button>
            <LookPanel look={look} onChange={changeLook} />
          </div>
        }
      />
      {props.children}
    </div>
  );
}

/** Loading and failure of the board; the content once it is there. */
export function WithBoard(props: { children: (board: GiftBoard) => ReactNode }) {
  const { t } = useTranslation("gifts");
  const board = useGiftBoard();
  if (board.data) return <>{props.children(board.data)}</>;
  if (board.isError) {
    return (
      <ErrorState
        title={t("loadFailed")}
        description={describeError(board.error)}
        action={<Button onClick={() => void board.refetch()}>{t("tryAgain")}</Button>}
      />
    );
  }
  return (
    <div role="status" className="qm-gifts-loading">
      <Skeleton />
      <span>{t("loading")}</span>
    </div>
  );
}

export function GiftsPage() {
  return (
    <GiftFrame tour>
      <WithBoard>{(board) => <GiftBoardView board={board} />}</WithBoard>
    </GiftFrame>
  );
}

function GiftBoardView({ board }: { board: GiftBoard }) {
  const { t, i18n } = useTranslation("gifts");
  const locale = i18n.resolvedLanguage ?? i18n.language;
  const writes = useGiftWrites();
  const [look] = useGiftLook();
  const money = useMoney(look.currency);
  const search = giftsSearch(useSearch({ strict: false }));
  const navigate = useNavigate();
  const tab: GiftTab = search.tab ?? "gifts";
  const setTab = (next: GiftTab) =>
    void navigate({
      to: "/tools/gifts",
      replace: true,
      search: next === "gifts" ? {} : { tab: next },
    });
  const [editing, setEditing] = useState<Gift | null>(null);
  const sorted = useMemo(() => sortGifts(board.gifts), [board.gifts]);
  const ideas = sorted.filter((g) => g.status === "idea");
  const given = sorted.filter((g) => g.status !== "idea");
  const upcoming = useMemo(() => comingUp(board, board.today), [board]);
  const tabLabel = (key: GiftTab) =>
    key === "ideas" && ideas.length > 0
      ? t("tabs.ideasCount", { count: ideas.length })
      : t(`tabs.${key}`);
  // The dialog follows the cached gift, and closes once the gift is gone.
  const edited = editing ? board.gifts.find((g) => g.id === editing.id) : undefined;

  return (
    <div className="qm-gifts-page">
      <Overview board={board} figures={look.figures} />
      <div className="qm-gifts-columns">
        <Card className="qm-gifts-main" padding="compact" lift>
          <div
            role="tablist"
            aria-label={t("tabs.label")}
            className="qm-gifts-tabs"
            data-tour="tabs"
          >
            {giftTabs.map((key) => (
              <button
                key={key}
                type="button"
                role="tab"
                id={`qm-gifts-tab-${key}`}
                aria-selected={tab === key}
                aria-controls="qm-gifts-tabpanel"
                tabIndex={tab === key ? 0 : -1}
                className="qm-gifts-tab"
                onClick={() => setTab(key)}
                onKeyDown={(event) => {
                  if (event.key !== "ArrowRight" && event.key !== "ArrowLeft") return;
                  const at = giftTabs.indexOf(key);
                  const step = event.key === "ArrowRight" ? 1 : -1;
                  const next = giftTabs[(at + step + giftTabs.length) % giftTabs.length] ?? key;
                  setTab(next);
                  document.getElementById(`qm-gifts-tab-${next}`)?.focus();
                }}
              >
                {tabLabel(key)}
              </button>
            ))}
          </div>
          <div
            role="tabpanel"
            id="qm-gifts-tabpanel"
            aria-labelledby={`qm-gifts-tab-${tab}`}
            className="qm-gifts-tabpanel"
          >
            {(tab === "gifts" || tab === "ideas") && (
              <>
                {tab === "ideas" && <p className="qm-gifts-intro">{t("ideasIntro")}</p>}
                <QuickGiftLine
                  key={tab}
                  board={board}
                  writes={writes}
                  status={tab === "ideas" ? "idea" : "bought"}
                  placeholder={t(tab === "ideas" ? "quick.idea" : "quick.gift")}
                  tour="add"
                />
                <GiftList
                  gifts={tab === "ideas" ? ideas : given}
                  board={board}
                  writes={writes}
                  money={money}
                  onEdit={setEditing}
                />
              </>
            )}
            {tab === "people" && <PeopleTab board={board} writes={writes} />}
            {tab === "occasions" && (
              <OccasionsTab board={board} writes={writes} money={money} locale={locale} />
            )}
          </div>
        </Card>
        <SidePanel board={board} comingUp={upcoming} writes={writes} money={money} />
      </div>
      {edited && (
        <GiftDialog
          gift={edited}
          board={board}
          writes={writes}
          money={money}
          onClose={() => setEditing(null)}
        />
      )}
    </div>
  );
}
