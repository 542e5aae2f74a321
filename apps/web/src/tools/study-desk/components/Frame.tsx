// The frame around every study desk page: the confirmed address, the other
// windows' signals, the guard for unsaved text, and the library's loading,
// failure and not-found states.
import { Button, EmptyState, ErrorState, Skeleton } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { ChevronRight, SearchX } from "lucide-react";
import { Fragment, useEffect, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ConfirmedEmailGate } from "../../../app/ConfirmedEmailGate";
import { describeError } from "../../../core/api/describeError";
import { useLibrary, useSessionPing } from "../api";
import type { Library } from "../model/types";
import { useLeaveGuard } from "../unsaved";
import "../study.css";

function Signals() {
  useSessionPing();
  useLeaveGuard();
  const { i18n } = useTranslation();
  // The desk's other pages, and the timer's words for the plan dialog, load
  // with the first page, so they open offline too.
  useEffect(() => {
    void i18n.loadNamespaces("studyLog").catch(() => undefined);
    void Promise.all([
      import("../LibraryPage"),
      import("../AreaPage"),
      import("../TopicPage"),
      import("../ExamsPage"),
    ]).catch(() => undefined);
  }, [i18n]);
  return null;
}

export function StudyFrame(props: { children: ReactNode }) {
  return (
    <ConfirmedEmailGate>
      <Signals />
      <div className="qm-study">{props.children}</div>
    </ConfirmedEmailGate>
  );
}

export function LibraryLoading() {
  const { t } = useTranslation("study");
  return (
    <div role="status" className="qm-study-loading">
      <div className="qm-study-grid">
        <Skeleton />
        <Skeleton />
        <Skeleton />
      </div>
      <span>{t("library.loading")}</span>
    </div>
  );
}

/** The page once the library is here; its loading and failure otherwise. */
export function WithLibrary(props: { children: (library: Library) => ReactNode }) {
  const { t } = useTranslation("study");
  const library = useLibrary();
  if (library.data) return <>{props.children(library.data)}</>;
  if (library.isError) {
    return (
      <ErrorState
        title={t("library.loadFailed")}
        description={describeError(library.error)}
        action={<Button onClick={() => void library.refetch()}>{t("library.tryAgain")}</Button>}
      />
    );
  }
  return <LibraryLoading />;
}

export function NotFound() {
  const { t } = useTranslation("study");
  return (
    <EmptyState
      illustration={<SearchX size={40} aria-hidden="true" />}
      title={t("library.notFound")}
      description={t("library.notFoundText")}
      actions={
        <Button asChild>
          <Link to="/tools/study-desk">{t("library.back")}</Link>
        </Button>
      }
    />
  );
}

export interface Crumb {
  label: string;
  to?: { kind: "library" } | { kind: "area"; id: string };
}

export function Breadcrumb(props: { crumbs: readonly Crumb[] }) {
  const { t } = useTranslation("study");
  return (
    <nav aria-label={t("library.crumb")} className="qm-study-crumbs">
      {props.crumbs.map((crumb, i) => (
        <Fragment key={i}>
          {i > 0 && <ChevronRight size={14} aria-hidden="true" />}
          {crumb.to?.kind === "library" ? (
            <Link to="/tools/study-desk">{crumb.label}</Link>
          ) : crumb.to?.kind === "area" ? (
            <Link to="/tools/study-desk/areas/$areaId" params={{ areaId: crumb.to.id }}>
              {crumb.label}
            </Link>
          ) : (
            <span aria-current="page">{crumb.label}</span>
          )}
        </Fragment>
      ))}
    </nav>
  );
}
