import { Button, ConfirmDialog, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { useNavigate, useSearch } from "@tanstack/react-router";
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { ConfirmedEmailGate } from "../../app/ConfirmedEmailGate";
import { toasts } from "../../app/toasts";
import { useTheme } from "../../appearance/ThemeProvider";
import { describeError } from "../../core/api/describeError";
import { useToday } from "../../core/time/TodayProvider";
import { CompactHabits } from "./components/CompactHabits";
import { HabitDialog } from "./components/HabitDialog";
import {
  HabitsPanel,
  type HabitActions,
  type HabitShow,
  type HabitTab,
  type PanelSettings,
} from "./components/HabitsPanel";
import { JourneyColumn, JourneyStrip, MotivationCards } from "./components/JourneyCards";
import { DailyProgressPanel, GrowthPanel } from "./components/MonthPanels";
import { chosenMonth, monthChoices } from "./model/month";
import { compareHabits, type HabitView } from "./model/projection";
import { useHabitTracker, useHabitWrites, type HabitTracker } from "./useHabits";
import {
  layoutOf,
  useHabitPreferences,
  useLimitFlags,
  useMonthFigures,
  useNotify,
  useSettlingIn,
  useWidth,
} from "./usePage";
import { habitSearch } from "./tool";
import type { HabitWrites } from "./writes";
import "./habits.css";

type OpenDialog =
  | { kind: "add" }
  | { kind: "edit"; view: HabitView }
  | { kind: "archive"; view: HabitView }
  | { kind: "delete"; view: HabitView }
  | null;

interface HabitSearch {
  view?: "weekly-monthly";
  show?: Exclude<HabitShow, "all">;
}

export function HabitTrackerPage() {
  const { t } = useTranslation("common");
  return (
    <>
      <PageHeader title={t("bar.pages.habitTracker.title")} />
      <ConfirmedEmailGate>
        <TrackerData />
      </ConfirmedEmailGate>
    </>
  );
}

function TrackerData() {
  const { t } = useTranslation("habits");
  const data = useHabitTracker();
  if (data.status === "error") {
    return (
      <ErrorState
        title={t("loadFailed")}
        description={describeError(data.error)}
        action={<Button onClick={() => void data.refetch()}>{t("tryAgain")}</Button>}
      />
    );
  }
  if (data.status === "pending") {
    return (
      <div role="status" className="qm-ht-loading">
        <Skeleton />
        <span>{t("loading")}</span>
      </div>
    );
  }
  return <Tracker data={data} />;
}

/** One object for the page's life, always calling the latest writes. */
function useActions(writes: HabitWrites, openDialog: (dialog: OpenDialog) => void): HabitActions {
  const { t } = useTranslation("habits");
  const latest = useRef({ writes, t });
  useLayoutEffect(() => {
    latest.current = { writes, t };
  });
  const [actions] = useState<HabitActions>(() => ({
    tick: (view, type, start, value) =>
      void latest.current.writes.setEntry(view.resource, type, start, value),
    add: () => openDialog({ kind: "add" }),
    edit: (view) => openDialog({ kind: "edit", view }),
    archive: (view) => openDialog({ kind: "archive", view }),
    remove: (view) => openDialog({ kind: "delete", view }),
    setSettled: (view, settled) =>
      void latest.current.writes.setSettled(view.resource, settled).then((ok) => {
        if (!ok) return;
        toasts.show({
          tone: "success",
          worthSaying: true,
          title: latest.current.t(settled ? "menu.settled" : "menu.building", { name: view.name }),
        });
      }),
    restore: (view) => void latest.current.writes.restore(view.resource),
    begin: (view) =>
      void latest.current.writes.begin(view.resource).then((ok) => {
        if (!ok) return;
        toasts.show({
          tone: "success",
          worthSaying: true,
          title: latest.current.t("waiting.begun", { name: view.name }),
        });
      }),
    reorder: (ids) => void latest.current.writes.reorder(ids),
  }));
  return actions;
}

function Tracker(props: { data: HabitTracker }) {
  const { t } = useTranslation("habits");
  const { tracked, waiting } = props.data;
  const today = useToday();
  const { world } = useTheme();
  const preferences = useHabitPreferences();
  const notify = useNotify();
  const writes = useHabitWrites(notify);
  // Read through the page's own check: a parent's search may carry unknown keys.
  const search: HabitSearch = habitSearch(useSearch({ strict: false }));
  const navigate = useNavigate();
  const tab: HabitTab = search.view ?? "daily";
  const show: HabitShow = search.show ?? "all";
  // Only the two known fields are written, and only when they differ from their default.
  const setSearch = useCallback(
    (next: { view?: HabitTab; show?: HabitShow }) => {
      const view = "view" in next ? next.view : tab;
      const shown = "show" in next ? next.show : show;
      void navigate({
        to: ".",
        replace: true,
        search: {
          ...(view && view !== "daily" ? { view } : {}),
          ...(shown && shown !== "all" ? { show: shown } : {}),
        },
      });
    },
    [navigate, tab, show],
  );

  const [wantedMonth, setWantedMonth] = useState<string | null>(null);
  const month = chosenMonth(wantedMonth, today);
  const months = useMemo(() => monthChoices(today), [today]);
  const { model, journey } = useMonthFigures(tracked, month, today);
  const flags = useLimitFlags(tracked, waiting, preferences.limit, today);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const actions = useActions(writes, setDialog);
  const [ref, width] = useWidth<HTMLDivElement>();
  const layout = layoutOf(width || 1280);
  const order = useMemo(
    () =>
      [...tracked, ...waiting]
        .sort((a, b) => compareHabits(a.resource, b.resource))
        .map((v) => v.id),
    [tracked, waiting],
  );
  const settings: PanelSettings = useMemo(
    () => ({ figures: preferences.figures, streaks: preferences.streaks, world, today }),
    [preferences.figures, preferences.streaks, world, today],
  );
  useSettlingIn({ ready: true, tracked, waiting, limit: preferences.limit, today, writes });

  const [busy, setBusy] = useState(false);
  const confirm = async (run: () => Promise<boolean>) => {
    setBusy(true);
    try {
      await run();
    } finally {
      setBusy(false);
      setDialog(null);
    }
  };

  const growth = <GrowthPanel model={model} world={world} figures={preferences.figures} />;
  const cards = <MotivationCards model={model} world={world} />;

  return (
    <div ref={ref} className="qm-ht-page" data-layout={layout} data-tour="finish">
      {layout === "compact" ? (
        <div className="qm-ht-main">
          <JourneyStrip journey={journey} figures={preferences.figures} />
          {growth}
          <CompactHabits
            tracked={tracked}
            today={today}
            figures={preferences.figures}
            actions={actions}
          />
          {cards}
        </div>
      ) : (
        <>
          <div className="qm-ht-main">
            <div className="qm-ht-top">
              {growth}
              <DailyProgressPanel
                model={model}
                months={months}
                onMonth={setWantedMonth}
                today={today}
                figures={preferences.figures}
                streaks={preferences.streaks}
                tracked={tracked}
              />
            </div>
            <HabitsPanel
              model={model}
              tracked={tracked}
              waiting={waiting}
              order={order}
              tab={tab}
              show={show}
              onTab={(view) => setSearch({ view })}
              onShow={(value) => setSearch({ show: value })}
              invite={flags.invite}
              full={flags.full}
              settings={settings}
              actions={actions}
            />
            {cards}
          </div>
          {layout === "journey" && (
            <aside className="qm-ht-side">
              <JourneyColumn journey={journey} tracked={tracked} figures={preferences.figures} />
            </aside>
          )}
        </>
      )}
      {(dialog?.kind === "add" || dialog?.kind === "edit") && (
        <HabitDialog
          habit={dialog.kind === "edit" ? dialog.view : null}
          others={[...tracked, ...waiting]}
          today={today}
          full={flags.full}
          crowded={flags.crowded}
          writes={writes}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === "archive" && (
        <ConfirmDialog
          open
          onOpenChange={(open) => !open && setDialog(null)}
          title={t("archiveDialog.title")}
          description={
            <>
              {t("archiveDialog.before")}
              <strong>{dialog.view.name}</strong>
              {t("archiveDialog.after")}
            </>
          }
          note={t("archiveDialog.note")}
          confirmLabel={t("archiveDialog.confirm")}
          loading={busy}
          onConfirm={() => void confirm(() => writes.archive(dialog.view.resource))}
        />
      )}
      {dialog?.kind === "delete" && (
        <ConfirmDialog
          open
          tone="danger"
          onOpenChange={(open) => !open && setDialog(null)}
          title={t("deleteDialog.title")}
          description={
            <>
              {t("deleteDialog.before")}
              <strong>{dialog.view.name}</strong>
              {t("deleteDialog.after")}
            </>
          }
          note={t("deleteDialog.note")}
          confirmLabel={t("deleteDialog.confirm")}
          loading={busy}
          onConfirm={() => void confirm(() => writes.remove(dialog.view.resource))}
        />
      )}
    </div>
  );
}
