// The dashboard's coming-up widget: the first birthdays and occasions, as the
// page's side lists them, with the number of gifts still open.
import { Skeleton } from "@quillmoor/ui";
import { useMemo } from "react";
import { useGiftBoard } from "./api";
import { ComingUpList } from "./components/Side";
import { comingUp, upcomingWidgetEntries } from "./model/rules";
import { useDiscreet } from "./useGifts";
import "./gifts.css";

export function GiftsUpcomingWidget(props: { size: "S" | "M" | "Wide" }) {
  const board = useGiftBoard();
  useDiscreet();
  const entries = useMemo(
    () =>
      board.data
        ? upcomingWidgetEntries(comingUp(board.data, board.data.today), props.size === "S")
        : [],
    [board.data, props.size],
  );
  if (!board.data) return <Skeleton />;
  return (
    <div className="qm-gifts-widget">
      <ComingUpList entries={entries} withOpen />
    </div>
  );
}
