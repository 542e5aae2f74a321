// The exams: what is coming up, counting down, and what is behind with its
// outcome.
import { Button, EmptyState, ErrorState, PageHeader } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { ArrowLeft, CalendarClock, Plus } from "lucide-react";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../core/api/describeError";
import { useToday } from "../../core/time/TodayProvider";
import { useExams, useLibrary } from "./api";
import { ExamCard, ExamDialog } from "./components/Exams";
import { LibraryLoading, StudyFrame } from "./components/Frame";
import { splitExams } from "./model/exams";
import type { Exam } from "./model/types";
import { useStudyWrites } from "./useStudy";

export function ExamsPage() {
  const { t } = useTranslation("study");
  return (
    <StudyFrame>
      <PageHeader title={t("exams.title")} />
      <ExamsView />
    </StudyFrame>
  );
}

function ExamsView() {
  const { t } = useTranslation("study");
  const today = useToday();
  const exams = useExams();
  const library = useLibrary();
  const writes = useStudyWrites();
  const [editing, setEditing] = useState<Exam | "new" | null>(null);
  const [showPast, setShowPast] = useState(false);
  const split = useMemo(() => splitExams(exams.data ?? [], today), [exams.data, today]);
  const areas = library.data?.areas ?? [];
  const intro = (
    <>
      <Link to="/tools/study-desk" className="qm-study-back">
        <ArrowLeft size={16} aria-hidden="true" />
        {t("exams.back")}
      </Link>
      <header className="qm-study-intro">
        <p className="qm-study-eyebrow">{t("eyebrow")}</p>
        <h2 className="qm-study-title">{t("exams.title")}</h2>
        <p className="qm-study-quote">{t("exams.quote")}</p>
      </header>
    </>
  );
  const newButton = (
    <Button icon={<Plus size={16} />} onClick={() => setEditing("new")}>
      {t("exams.new")}
    </Button>
  );
  let body;
  if (exams.isError) {
    body = (
      <ErrorState
        title={t("library.loadFailed")}
        description={describeError(exams.error)}
        action={<Button onClick={() => void exams.refetch()}>{t("library.tryAgain")}</Button>}
      />
    );
  } else if (!exams.data) {
    body = <LibraryLoading />;
  } else if (exams.data.length === 0) {
    body = (
      <EmptyState
        illustration={<CalendarClock size={40} aria-hidden="true" />}
        title={t("exams.emptyTitle")}
        description={t("exams.emptyText")}
        actions={newButton}
      />
    );
  } else {
    body = (
      <>
        <div className="qm-study-toolbar">{newButton}</div>
        <section aria-labelledby="qm-study-coming-up" className="qm-study-exams">
          <h3 id="qm-study-coming-up" className="qm-study-section-title">
            {t("exams.comingUp")}
          </h3>
          {split.upcoming.length === 0 ? (
            <p className="qm-study-none">{t("exams.noneComing")}</p>
          ) : (
            split.upcoming.map((exam) => (
              <ExamCard
                key={exam.id}
                exam={exam}
                areas={areas}
                today={today}
                writes={writes}
                onEdit={() => setEditing(exam)}
              />
            ))
          )}
        </section>
        {split.past.length > 0 && (
          <section className="qm-study-exams">
            <Button
              variant="ghost"
              aria-expanded={showPast}
              onClick={() => setShowPast((was) => !was)}
            >
              {t("exams.past", { count: split.past.length })}
            </Button>
            {showPast &&
              split.past.map((exam) => (
                <ExamCard
                  key={exam.id}
                  exam={exam}
                  areas={areas}
                  today={today}
                  writes={writes}
                  onEdit={() => setEditing(exam)}
                />
              ))}
          </section>
        )}
      </>
    );
  }
  return (
    <div className="qm-study-page">
      {intro}
      {body}
      {editing && (
        <ExamDialog
          exam={editing === "new" ? null : editing}
          areas={areas}
          today={today}
          writes={writes}
          onClose={() => setEditing(null)}
        />
      )}
    </div>
  );
}
