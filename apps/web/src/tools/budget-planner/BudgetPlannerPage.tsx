// The planner's frame: the header, the section bar, the loading and error
// states, the shared context and the one editor dialog around every section.
import { Button, ErrorState, Skeleton } from "@quillmoor/ui";
import { Outlet, useLocation, useNavigate, useSearch } from "@tanstack/react-router";
import { Plus } from "lucide-react";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { ToolBackdrop } from "../../atmosphere/Atmosphere";
import { describeError } from "../../core/api/describeError";
import { useToday } from "../../core/time/TodayProvider";
import { useFinance } from "./api";
import { EditorHost } from "./components/EditorHost";
import { PlannerNav } from "./components/Nav";
import { BudgetProvider, type EditorRequest } from "./context";
import type { FinanceBundle } from "./model/domain";
import {
  plannerSearch,
  searchFromSelection,
  selectionFromSearch,
  type Selection,
} from "./model/period";
import { sectionOfPath, type SectionKey } from "./model/sections";
import { usePlannerValue } from "./usePlannerValue";
import "./budget.css";

const periodKeys = ["p", "m", "from", "to"] as const;

/** N opens a new booking, unless the person is typing or inside a dialog or menu. */
export function isQuickAddKey(event: KeyboardEvent): boolean {
  if (event.key !== "n" && event.key !== "N") return false;
  if (event.metaKey || event.ctrlKey || event.altKey) return false;
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return true;
  if (target.closest("input, textarea, select, [contenteditable=''], [contenteditable='true']")) {
    return false;
  }
  return !target.closest("[role='dialog'], [role='alertdialog'], [role='menu']");
}

export default function BudgetPlannerPage() {
  const { t } = useTranslation("budget");
  const state = useFinance();
  const section = sectionOfPath(useLocation().pathname);
  const [editor, setEditor] = useState<{ serial: number; request: EditorRequest } | null>(null);
  const openEditor = useCallback(
    (request: EditorRequest) =>
      setEditor((before) => ({ serial: (before?.serial ?? 0) + 1, request })),
    [],
  );
  const ready = state.status === "success";
  useEffect(() => {
    if (!ready) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isQuickAddKey(event)) return;
      event.preventDefault();
      openEditor({ kind: "transaction" });
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [ready, openEditor]);

  return (
    <div className="qm-budget" data-section={section}>
      <div className="qm-budget-backdrop" aria-hidden="true">
        <ToolBackdrop />
      </div>
      <header className="qm-budget-header">
        <div>
          <p className="qm-budget-eyebrow">{t("eyebrow")}</p>
          <h1 className="qm-budget-title">
            {section === "overview" ? t("overviewTitle") : t(`sections.${section}`)}
          </h1>
        </div>
        {section !== "overview" && (
          <Button
            onClick={() => openEditor({ kind: "transaction" })}
            disabled={!ready}
            aria-keyshortcuts="n"
          >
            <Plus size={16} aria-hidden="true" />
            {t("quickAdd")}
            <kbd className="qm-budget-kbd" aria-hidden="true">
              {t("quickAddHint")}
            </kbd>
          </Button>
        )}
      </header>
      <PlannerNav current={section} />
      {state.status === "pending" && <PlannerSkeleton />}
      {state.status === "error" && (
        <ErrorState
          title={t("loadFailed")}
          description={describeError(state.error)}
          action={<Button onClick={state.retry}>{t("tryAgain")}</Button>}
        />
      )}
      {state.status === "success" && (
        <Planner
          bundle={state.bundle}
          section={section}
          editor={editor}
          openEditor={openEditor}
          closeEditor={() => setEditor(null)}
        />
      )}
    </div>
  );
}

function PlannerSkeleton() {
  const { t } = useTranslation("budget");
  return (
    <div className="qm-budget-skeleton" role="status" aria-label={t("loading")}>
      <div className="qm-budget-skeleton__hero">
        {[0, 1, 2, 3].map((i) => (
          <Skeleton key={i} />
        ))}
      </div>
      {[0, 1, 2, 3].map((i) => (
        <div key={i} className="qm-budget-skeleton__card" data-wide={i % 2 === 0 ? "" : undefined}>
          <Skeleton />
        </div>
      ))}
    </div>
  );
}

function Planner(props: {
  bundle: FinanceBundle;
  section: SectionKey;
  editor: { serial: number; request: EditorRequest } | null;
  openEditor: (request: EditorRequest) => void;
  closeEditor: () => void;
}) {
  const today = useToday();
  const navigate = useNavigate();
  const pathname = useLocation().pathname;
  const search = plannerSearch(useSearch({ strict: false }));
  const selectionKey = JSON.stringify(search);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const selection = useMemo(() => selectionFromSearch(search, today), [selectionKey, today]);
  const setSelection = useCallback(
    (next: Selection) =>
      void navigate({
        to: pathname,
        replace: true,
        search: ((before: Record<string, unknown>) => {
          const kept = Object.fromEntries(
            Object.entries(before).filter(
              ([key]) => !(periodKeys as readonly string[]).includes(key),
            ),
          );
          return { ...kept, ...searchFromSelection(next, today) };
        }) as never,
      }),
    [navigate, pathname, today],
  );
  const value = usePlannerValue({
    bundle: props.bundle,
    selection,
    setSelection,
    today,
    openEditor: props.openEditor,
  });
  return (
    <BudgetProvider value={value}>
      <div className="qm-budget-section" data-tour={`budget-${props.section}`}>
        <Outlet />
      </div>
      {props.editor && (
        <EditorHost
          key={props.editor.serial}
          request={props.editor.request}
          onClose={props.closeEditor}
        />
      )}
    </BudgetProvider>
  );
}
