// Quill's Pocket: catch a line, keep it, delete it or sort it into a tool.
import { Button, EmptyState, ErrorState, IconButton, PageHeader, Skeleton } from "@quillmoor/ui";
import { Pin, PinOff, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../core/format/useFormat";
import { usePocketBoard } from "./api";
import { ItemSteps } from "./components/ItemStep";
import { splitBoard } from "./model/board";
import { cutText, itemLimit } from "./model/text";
import type { PocketBoard, PocketItem } from "./model/types";
import { usePocketFlows } from "./usePocket";
import type { PocketFlows } from "./flows";
import "./pocket.css";

/** Now, moved on every minute, so the ages stay true on an open page. */
function useMinute(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function PocketPage() {
  const { t } = useTranslation("pocket");
  const board = usePocketBoard();
  const flows = usePocketFlows();
  return (
    <div className="qm-pocket">
      <div className="qm-pocket__backdrop" aria-hidden="true" />
      <PageHeader title={t("title")} />
      <QuickForm flows={flows} />
      {board.data ? (
        <Board board={board.data} flows={flows} />
      ) : board.isError ? (
        <ErrorState
          title={t("loadFailed")}
          action={<Button onClick={() => void board.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <div role="status" aria-label={t("loading")} className="qm-pocket__loading">
          <Skeleton className="qm-pocket__skeleton" />
          <Skeleton className="qm-pocket__skeleton" />
        </div>
      )}
    </div>
  );
}

function QuickForm({ flows }: { flows: PocketFlows }) {
  const { t } = useTranslation("pocket");
  const [text, setText] = useState("");
  return (
    <input
      className="qm-pocket__input"
      aria-label={t("intoPocket")}
      placeholder={t("placeholder")}
      value={text}
      onChange={(event) => setText(cutText(event.target.value, itemLimit))}
      onKeyDown={(event) => {
        if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
        event.preventDefault();
        if (flows.capture(text)) setText("");
      }}
    />
  );
}

function Board({ board, flows }: { board: PocketBoard; flows: PocketFlows }) {
  const { t } = useTranslation("pocket");
  const now = useMinute();
  if (board.items.length === 0) {
    return <EmptyState title={t("empty.title")} description={t("empty.text")} />;
  }
  const { inbox, kept } = splitBoard(board);
  return (
    <>
      {inbox.length > 0 && (
        <ul className="qm-pocket__list" aria-label={t("inPocket")}>
          {inbox.map((item) => (
            <Item key={item.id} item={item} flows={flows} now={now} />
          ))}
        </ul>
      )}
      {kept.length > 0 && (
        <section className="qm-pocket__kept" aria-labelledby="qm-pocket-kept">
          <h2 id="qm-pocket-kept">{t("kept")}</h2>
          <ul className="qm-pocket__list" aria-label={t("kept")}>
            {kept.map((item) => (
              <Item key={item.id} item={item} flows={flows} now={now} />
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

function Item({ item, flows, now }: { item: PocketItem; flows: PocketFlows; now: number }) {
  const { t } = useTranslation("pocket");
  const format = useFormat();
  const isKept = item.kept_at !== null;
  // A line caught since the last tick of the minute, or stamped by a clock a
  // little ahead, reads as just now rather than in the future.
  const caughtAt = Math.min(Date.parse(item.created_at), now);
  return (
    <li className="qm-pocket-item">
      <div className="qm-pocket-item__head">
        <p className="qm-pocket-item__text">{item.text}</p>
        <div className="qm-pocket-item__actions">
          <IconButton
            size="sm"
            variant="plain"
            label={isKept ? t("dontKeep") : t("keep")}
            aria-pressed={isKept}
            icon={isKept ? <PinOff size={16} /> : <Pin size={16} />}
            onClick={() => void flows.keep(item, !isKept)}
          />
          <IconButton
            size="sm"
            variant="plain"
            label={t("delete")}
            icon={<Trash2 size={16} />}
            onClick={() => void flows.remove(item)}
          />
        </div>
      </div>
      <time className="qm-pocket-item__age" dateTime={item.created_at}>
        {format.relative(caughtAt, now)}
      </time>
      <ItemSteps item={item} sortIn={flows.sortIn} />
    </li>
  );
}
