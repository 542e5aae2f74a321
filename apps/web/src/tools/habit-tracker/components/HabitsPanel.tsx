import type { World } from "@quillmoor/tokens";
import { Button, Card, Select } from "@quillmoor/ui";
import { GripVertical } from "lucide-react";
import { memo, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useFormat } from "../../../core/format/useFormat";
import { Lantern, Sprout } from "../art/HabitArt";
import { dropIndex, mergeOrder, moveInOrder, type Invite } from "../model/flags";
import { dayOfMonth, weekLabel } from "../model/labels";
import type { MonthModel, MonthRow } from "../model/month";
import {
  entryValue,
  isArchivedNow,
  periodTarget,
  resolvePeriod,
  scheduleInEffect,
  scheduleOn,
  type MonthWeek,
  type PeriodType,
} from "../model/periods";
import type { HabitView } from "../model/projection";
import { ActionsMenu } from "./ActionsMenu";
import { HabitIcon } from "./HabitIcon";

export type HabitShow = "all" | "completed" | "incomplete" | "archived" | "waiting";
export type HabitTab = "daily" | "weekly-monthly";

/** What the rows may ask of the page; one stable object for the page's life. */
export interface HabitActions {
  tick: (view: HabitView, type: PeriodType, start: string, value: number) => void;
  add: () => void;
  edit: (view: HabitView) => void;
  archive: (view: HabitView) => void;
  remove: (view: HabitView) => void;
  setSettled: (view: HabitView, settled: boolean) => void;
  restore: (view: HabitView) => void;
  begin: (view: HabitView) => void;
  reorder: (ids: string[]) => void;
}

export interface PanelSettings {
  figures: boolean;
  streaks: boolean;
  world: World;
  today: string;
}

function streakText(count: number): string {
  return count === 0 ? "—" : String(count);
}

function useRowMenu(view: HabitView, actions: HabitActions) {
  const { t } = useTranslation("habits");
  const settled = view.resource.settled_at !== null;
  return [
    { label: t("menu.edit"), run: () => actions.edit(view) },
    { label: t("menu.archive"), run: () => actions.archive(view) },
    {
      label: settled ? t("menu.unsettle") : t("menu.settle"),
      run: () => actions.setSettled(view, !settled),
    },
    {
      label: t("menu.delete"),
      run: () => actions.remove(view),
      tone: "danger" as const,
      separatorBefore: true,
    },
  ];
}

const DayCell = memo(function DayCell(props: {
  view: HabitView;
  date: string;
  today: string;
  actions: HabitActions;
}) {
  const { t } = useTranslation("habits");
  const format = useFormat();
  const { view, date } = props;
  const dateText = format.date(date, "medium");
  const schedule = scheduleOn(view.domain, date);
  const ticked = entryValue(view.domain, "day", date) >= 1;
  const className = `qm-ht-cell${date === props.today ? " qm-ht-cell--today" : ""}`;
  if (schedule === null || schedule.frequency !== "daily") {
    const label =
      schedule === null
        ? t("panel.notStarted", { name: view.name, date: dateText })
        : t("panel.periodDay", { name: view.name, date: dateText });
    return (
      <td className={className}>
        <button type="button" className="qm-ht-check" disabled aria-label={label} />
      </td>
    );
  }
  return (
    <td className={className}>
      <button
        type="button"
        className="qm-ht-check"
        aria-pressed={ticked}
        aria-label={
          ticked
            ? t("panel.markUndone", { name: view.name, date: dateText })
            : t("panel.markDone", { name: view.name, date: dateText })
        }
        onClick={() => props.actions.tick(view, "day", date, ticked ? 0 : 1)}
      />
    </td>
  );
});

interface DragState {
  id: string;
  from: number;
  startY: number;
  offset: number;
}

const DailyRow = memo(function DailyRow(props: {
  row: MonthRow;
  days: readonly string[];
  settings: PanelSettings;
  actions: HabitActions;
  drag: DragState | null;
  onGripDown: (event: React.PointerEvent, id: string) => void;
  onGripKey: (event: React.KeyboardEvent, id: string) => void;
  rowRef: (id: string, element: HTMLTableRowElement | null) => void;
  first: boolean;
}) {
  const { t } = useTranslation("habits");
  const { row, settings, actions, drag } = props;
  const view = row.habit;
  const menu = useRowMenu(view, actions);
  const dragging = drag?.id === view.id;
  return (
    <tr
      ref={(element) => props.rowRef(view.id, element)}
      className={dragging ? "qm-ht-row qm-ht-row--dragging" : "qm-ht-row"}
      style={dragging ? { transform: `translateY(${drag.offset}px)` } : undefined}
      data-habit={view.id}
    >
      <th scope="row" className="qm-ht-row__habit">
        <button
          type="button"
          className="qm-ht-grip"
          data-grip={view.id}
          aria-label={t("panel.grip", { name: view.name })}
          onPointerDown={(event) => props.onGripDown(event, view.id)}
          onKeyDown={(event) => props.onGripKey(event, view.id)}
        >
          <GripVertical size={14} aria-hidden="true" />
        </button>
        <HabitIcon icon={view.icon} />
        <span className="qm-ht-row__name">{view.name}</span>
        <ActionsMenu
          label={t("menu.open", { name: view.name })}
          items={menu}
          {...(props.first ? { tour: "actions" } : {})}
        />
      </th>
      {props.days.map((date) => (
        <DayCell key={date} view={view} date={date} today={settings.today} actions={actions} />
      ))}
      <td className="qm-ht-row__figure">{settings.figures ? `${row.percent}%` : ""}</td>
      <td className="qm-ht-row__stage">
        <Sprout stage={row.stage} world={settings.world} />
        <span>{t(`stages.${row.stage}`)}</span>
      </td>
      <td className="qm-ht-row__figure">
        {settings.streaks ? streakText(row.dailyStreak.current) : ""}
      </td>
    </tr>
  );
});

/** Reordering by the grip: a drag, or Alt with the arrow keys. */
function useReorder(visible: readonly string[], all: readonly string[], actions: HabitActions) {
  const [drag, setDrag] = useState<DragState | null>(null);
  const rows = useRef(new Map<string, HTMLTableRowElement>());
  const focusAfter = useRef<string | null>(null);
  const latest = useRef({ visible, all, actions });
  useLayoutEffect(() => {
    latest.current = { visible, all, actions };
    const id = focusAfter.current;
    if (id === null) return;
    focusAfter.current = null;
    for (const grip of document.querySelectorAll<HTMLElement>("[data-grip]")) {
      if (grip.dataset.grip === id) grip.focus();
    }
  });

  const [handlers] = useState(() => {
    const commit = (id: string, to: number) => {
      const { visible: shown, all: order, actions: act } = latest.current;
      const after = moveInOrder(shown, id, to);
      if (after.every((other, index) => other === shown[index])) return;
      focusAfter.current = id;
      act.reorder(mergeOrder(order, shown, after));
    };
    const rowRef = (id: string, element: HTMLTableRowElement | null) => {
      if (element) rows.current.set(id, element);
      else rows.current.delete(id);
    };
    const onGripKey = (event: React.KeyboardEvent, id: string) => {
      if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
      event.preventDefault();
      const from = latest.current.visible.indexOf(id);
      commit(id, from + (event.key === "ArrowUp" ? -1 : 1));
    };
    const onGripDown = (event: React.PointerEvent, id: string) => {
      if (event.button !== 0) return;
      const from = latest.current.visible.indexOf(id);
      const startY = event.clientY;
      let offset = 0;
      setDrag({ id, from, startY, offset });
      const heights = () =>
        latest.current.visible.map(
          (other) => rows.current.get(other)?.getBoundingClientRect().height || undefined,
        );
      const move = (e: PointerEvent) => {
        offset = e.clientY - startY;
        setDrag({ id, from, startY, offset });
      };
      const up = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", up);
        window.removeEventListener("pointercancel", up);
        setDrag(null);
        commit(id, dropIndex(from, offset, heights()));
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", up);
      window.addEventListener("pointercancel", up);
    };
    return { rowRef, onGripKey, onGripDown };
  });

  return { drag, ...handlers };
}

export function DailyTable(props: {
  model: MonthModel;
  rows: readonly MonthRow[];
  order: readonly string[];
  show: HabitShow;
  settings: PanelSettings;
  actions: HabitActions;
  onShowArchived: () => void;
}) {
  const { t } = useTranslation("habits");
  const { model, settings } = props;
  const days = useMemo(() => model.days, [model.month]); // eslint-disable-line react-hooks/exhaustive-deps
  const inView = props.rows.filter((row) => model.views.daily.includes(row.habit.id));
  const shown = inView.filter((row) => {
    if (props.show !== "completed" && props.show !== "incomplete") return true;
    const done =
      row.frequency === "daily" && entryValue(row.habit.domain, "day", model.referenceDay) >= 1;
    return row.frequency === "daily" && (props.show === "completed" ? done : !done);
  });
  const visible = shown.map((row) => row.habit.id);
  const reorder = useReorder(visible, props.order, props.actions);

  if (inView.length === 0) {
    return (
      <div className="qm-ht-empty">
        <p>{t("panel.emptyDaily")}</p>
        {model.archived.length > 0 && (
          <button type="button" className="qm-ht-link" onClick={props.onShowArchived}>
            {t("panel.archivedLink", { count: model.archived.length })}
          </button>
        )}
      </div>
    );
  }
  if (shown.length === 0) return <p className="qm-ht-empty">{t("panel.noMatch")}</p>;
  return (
    <div className="qm-ht-table-wrap" data-tour="track">
      <table className="qm-ht-table">
        <thead>
          <tr>
            <th scope="col">{t("panel.habit")}</th>
            {days.map((date) => (
              <th
                key={date}
                scope="col"
                className={date === settings.today ? "qm-ht-cell--today" : undefined}
              >
                {dayOfMonth(date)}
              </th>
            ))}
            <th scope="col">{settings.figures ? t("panel.month") : ""}</th>
            <th scope="col">{t("panel.stage")}</th>
            <th scope="col">{settings.streaks ? t("panel.streak") : ""}</th>
          </tr>
        </thead>
        <tbody>
          {shown.map((row, index) => (
            <DailyRow
              first={index === 0}
              key={row.habit.id}
              row={row}
              days={days}
              settings={settings}
              actions={props.actions}
              drag={reorder.drag?.id === row.habit.id ? reorder.drag : null}
              onGripDown={reorder.onGripDown}
              onGripKey={reorder.onGripKey}
              rowRef={reorder.rowRef}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Circles(props: {
  view: HabitView;
  type: Exclude<PeriodType, "day">;
  start: string;
  label: string;
  actions: HabitActions;
}) {
  const { t } = useTranslation("habits");
  const period = resolvePeriod(props.view.domain, props.type, props.start);
  if (period === null) return null;
  const target = periodTarget(period);
  const value = entryValue(props.view.domain, props.type, props.start);
  const completed = Math.min(value, target);
  return (
    <div className="qm-ht-circles">
      {Array.from({ length: target }, (_, index) => {
        const slot = index + 1;
        const filled = slot <= completed;
        return (
          <button
            key={slot}
            type="button"
            className="qm-ht-circle"
            aria-pressed={filled}
            aria-label={
              filled
                ? t("panel.slotDone", { label: props.label, slot, target })
                : t("panel.slotOpen", { label: props.label, slot, target })
            }
            onClick={() =>
              props.actions.tick(
                props.view,
                props.type,
                props.start,
                filled ? Math.max(0, completed - 1) : completed + 1,
              )
            }
          />
        );
      })}
    </div>
  );
}

export function PeriodPanels(props: {
  model: MonthModel;
  rows: readonly MonthRow[];
  settings: PanelSettings;
  actions: HabitActions;
}) {
  const { t, i18n } = useTranslation("habits");
  const locale = i18n.resolvedLanguage ?? "en";
  const { model, settings } = props;
  const byId = new Map(props.rows.map((row) => [row.habit.id, row]));
  const weekly = model.views.weekly.flatMap((id) => byId.get(id) ?? []);
  const monthly = model.views.monthly.flatMap((id) => byId.get(id) ?? []);
  const weeks = model.weeks.slice(0, 5);
  const monthStart = model.days[0] ?? "";
  const todayClass = (week: MonthWeek) =>
    settings.today >= week.start && settings.today <= week.end ? "qm-ht-cell--today" : undefined;
  return (
    <div className="qm-ht-periods" data-tour="views">
      <PeriodSection
        kind="weekly"
        title={t("panel.weekly")}
        empty={t("panel.emptyWeekly")}
        rows={weekly}
        settings={settings}
        actions={props.actions}
        head={
          <thead>
            <tr>
              <th scope="col">{t("panel.habit")}</th>
              {weeks.map((week) => (
                <th key={week.start} scope="col" className={todayClass(week)}>
                  {weekLabel(week, locale)}
                </th>
              ))}
              <th scope="col">{settings.streaks ? t("panel.streak") : ""}</th>
            </tr>
          </thead>
        }
        cells={(row) =>
          weeks.map((week) => (
            <td key={week.start} className={todayClass(week)}>
              <Circles
                view={row.habit}
                type="month_week"
                start={week.start}
                label={`${row.habit.name}, ${weekLabel(week, locale)}`}
                actions={props.actions}
              />
            </td>
          ))
        }
      />
      <PeriodSection
        kind="monthly"
        title={t("panel.monthly")}
        empty={t("panel.emptyMonthly")}
        rows={monthly}
        settings={settings}
        actions={props.actions}
        cells={(row) => (
          <td className={model.current ? "qm-ht-cell--today" : undefined}>
            <Circles
              view={row.habit}
              type="month"
              start={monthStart}
              label={row.habit.name}
              actions={props.actions}
            />
          </td>
        )}
      />
    </div>
  );
}

/** The weekly or the monthly habits under their heading, or the words for none. */
function PeriodSection(props: {
  kind: "weekly" | "monthly";
  title: string;
  empty: string;
  rows: readonly MonthRow[];
  settings: PanelSettings;
  actions: HabitActions;
  head?: React.ReactNode;
  cells: (row: MonthRow) => React.ReactNode;
}) {
  const id = `qm-ht-${props.kind}`;
  return (
    <section aria-labelledby={id}>
      <h3 id={id} className="qm-ht-subheading">
        {props.title}
      </h3>
      {props.rows.length === 0 ? (
        <p className="qm-ht-empty">{props.empty}</p>
      ) : (
        <table className="qm-ht-table qm-ht-table--periods">
          {props.head}
          <tbody>
            {props.rows.map((row) => (
              <PeriodRow
                kind={props.kind}
                key={row.habit.id}
                row={row}
                settings={props.settings}
                actions={props.actions}
              >
                {props.cells(row)}
              </PeriodRow>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

function PeriodRow(props: {
  kind: "weekly" | "monthly";
  row: MonthRow;
  settings: PanelSettings;
  actions: HabitActions;
  children: React.ReactNode;
}) {
  const { t } = useTranslation("habits");
  const { row } = props;
  const menu = useRowMenu(row.habit, props.actions);
  const meta =
    props.kind === "weekly"
      ? t("panel.weeklyMeta", { count: row.frequency === "weekly" ? row.target : 0 })
      : t("panel.monthlyMeta", { count: row.frequency === "monthly" ? row.target : 0 });
  return (
    <tr className="qm-ht-row" data-habit={row.habit.id}>
      <th scope="row" className="qm-ht-row__habit">
        <HabitIcon icon={row.habit.icon} />
        <span className="qm-ht-row__name">{row.habit.name}</span>
        <span className="qm-ht-row__meta">{meta}</span>
        <ActionsMenu label={t("menu.open", { name: row.habit.name })} items={menu} />
      </th>
      {props.children}
      <td className="qm-ht-row__figure">
        {props.settings.streaks ? streakText(row.streak.current) : ""}
      </td>
    </tr>
  );
}

/** The rule a waiting habit will begin with. */
function WaitingMeta(props: { view: HabitView }) {
  const { t } = useTranslation("habits");
  const first = props.view.domain.schedules[0];
  const text =
    !first || first.frequency === "daily"
      ? t("frequency.daily")
      : first.frequency === "weekly"
        ? t("panel.weeklyMeta", { count: first.target })
        : t("panel.monthlyMeta", { count: first.target });
  return <span className="qm-ht-row__meta">{text}</span>;
}

export function WaitingList(props: {
  waiting: readonly HabitView[];
  full: number | null;
  actions: HabitActions;
}) {
  const { t } = useTranslation("habits");
  return (
    <div className="qm-ht-list">
      {props.waiting.length === 0 ? (
        <p className="qm-ht-empty">{t("waiting.none")}</p>
      ) : (
        props.full !== null && (
          <p className="qm-ht-note">{t("waiting.full", { count: props.full })}</p>
        )
      )}
      <ul>
        {props.waiting.map((view) => (
          <li key={view.id} className="qm-ht-list__item">
            <HabitIcon icon={view.icon} />
            <span className="qm-ht-row__name">{view.name}</span>
            <WaitingMeta view={view} />
            <Button
              size="sm"
              disabled={props.full !== null}
              onClick={() => props.actions.begin(view)}
            >
              {t("waiting.begin")}
            </Button>
            <Button size="sm" variant="ghost" onClick={() => props.actions.remove(view)}>
              {t("waiting.delete")}
            </Button>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function ArchivedList(props: { archived: readonly HabitView[]; actions: HabitActions }) {
  const { t } = useTranslation("habits");
  const format = useFormat();
  if (props.archived.length === 0) return <p className="qm-ht-empty">{t("archive.none")}</p>;
  return (
    <ul className="qm-ht-list">
      {props.archived.map((view) => {
        const open = view.domain.archivePeriods.find((period) => period.restoredFrom === null);
        const from = open?.archivedFrom ?? "";
        const schedule = from ? scheduleInEffect(view.domain.schedules, from) : null;
        const frequency = schedule ? t(`frequency.${schedule.frequency}`) : t("frequency.habit");
        return (
          <li key={view.id} className="qm-ht-list__item">
            <HabitIcon icon={view.icon} />
            <span className="qm-ht-row__name">{view.name}</span>
            <span className="qm-ht-row__meta">
              {t("archive.meta", { date: from ? format.date(from, "medium") : "", frequency })}
            </span>
            <Button size="sm" variant="quiet" onClick={() => props.actions.restore(view)}>
              {t("archive.restore")}
            </Button>
            <Button size="sm" variant="ghost" onClick={() => props.actions.remove(view)}>
              {t("archive.delete")}
            </Button>
          </li>
        );
      })}
    </ul>
  );
}

export function HabitsPanel(props: {
  model: MonthModel;
  tracked: readonly HabitView[];
  waiting: readonly HabitView[];
  order: readonly string[];
  tab: HabitTab;
  show: HabitShow;
  onTab: (tab: HabitTab) => void;
  onShow: (show: HabitShow) => void;
  invite: Invite;
  full: number | null;
  settings: PanelSettings;
  actions: HabitActions;
}) {
  const { t } = useTranslation("habits");
  const { model, show } = props;
  const archived = useMemo(
    () => props.tracked.filter((view) => isArchivedNow(view.domain)),
    [props.tracked],
  );
  const shows: HabitShow[] = ["all", "completed", "incomplete", "archived", "waiting"];
  return (
    <Card className="qm-ht-habits" viewTransitionName="ht-habits-panel" data-tour="habits">
      <div className="qm-ht-habits__head">
        <h2 className="qm-ht-heading">{t("panel.title")}</h2>
        <div role="tablist" className="qm-ht-tabs" aria-label={t("panel.title")}>
          {(["daily", "weekly-monthly"] as const).map((tab) => (
            <button
              key={tab}
              type="button"
              role="tab"
              aria-selected={props.tab === tab}
              className="qm-ht-tab"
              onClick={() => props.onTab(tab)}
            >
              {tab === "daily" ? t("panel.tabDaily") : t("panel.tabPeriods")}
            </button>
          ))}
        </div>
        <div className="qm-ht-habits__tools">
          <Button size="sm" onClick={props.actions.add} data-tour="add">
            {t("panel.add")}
          </Button>
          <div
            data-tour="filter"
            className={props.invite ? "qm-ht-filter qm-ht-filter--glow" : "qm-ht-filter"}
          >
            <Select
              aria-label={t("panel.filter")}
              value={show}
              onValueChange={(value) => props.onShow(value as HabitShow)}
              options={shows.map((value) => ({ value, label: t(`panel.show.${value}`) }))}
            />
          </div>
        </div>
      </div>
      {props.invite && show !== "waiting" && (
        <button type="button" className="qm-ht-invite" onClick={() => props.onShow("waiting")}>
          <Lantern className="qm-ht-invite__lantern" />
          {t(`panel.invite.${props.invite}`)}
        </button>
      )}
      {show === "waiting" ? (
        <WaitingList waiting={props.waiting} full={props.full} actions={props.actions} />
      ) : show === "archived" ? (
        <ArchivedList archived={archived} actions={props.actions} />
      ) : props.tab === "daily" ? (
        <DailyTable
          model={model}
          rows={model.rows}
          order={props.order}
          show={show}
          settings={props.settings}
          actions={props.actions}
          onShowArchived={() => props.onShow("archived")}
        />
      ) : (
        <PeriodPanels
          model={model}
          rows={model.rows}
          settings={props.settings}
          actions={props.actions}
        />
      )}
    </Card>
  );
}
