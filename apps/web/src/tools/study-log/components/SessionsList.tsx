// Every session, grouped by date, fourteen dates at a time.
import { Button, IconButton } from "@quillmoor/ui";
import { BookOpen, Hourglass, PenLine, Pencil, Trash2 } from "lucide-react";
import { useMemo, useState } from "react";
import { seededHash } from "../../../core/format/seededHash";
import { reviewLimit } from "../model/entry";
import { groupsByDate } from "../model/list";
import { subjectOf, topicOf, type EntrySource, type StudyLogEntry } from "../model/types";
import type { LogWords } from "../useLogWords";

const datesPerPage = 14;
const sourceIcons: Record<EntrySource, typeof BookOpen> = {
  desk: BookOpen,
  timer: Hourglass,
  manual: PenLine,
};

function tintOf(id: string): "light" | "accented" | "plain" {
  const fraction = seededHash(id, 11);
  return fraction < 0.22 ? "light" : fraction < 0.44 ? "accented" : "plain";
}

function Review(props: {
  words: LogWords;
  entry: StudyLogEntry;
  onDone: () => void;
  onSave: (note: string) => void;
}) {
  const { t } = props.words;
  const [text, setText] = useState(props.entry.note);
  return (
    <textarea
      className="qm-study-log-textarea"
      rows={2}
      maxLength={reviewLimit}
      aria-label={t(props.entry.note ? "list.changeReview" : "list.addReview")}
      placeholder={t("list.reviewPlaceholder")}
      autoFocus
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          props.onDone();
        }
      }}
      onBlur={() => {
        const trimmed = text.trim();
        if (trimmed !== props.entry.note) props.onSave(trimmed);
        props.onDone();
      }}
    />
  );
}

export function SessionsList(props: {
  words: LogWords;
  entries: readonly StudyLogEntry[];
  onReview: (entry: StudyLogEntry, note: string) => void;
  onChange: (entry: StudyLogEntry) => void;
  onDelete: (entry: StudyLogEntry) => void;
}) {
  const { words } = props;
  const { t, duration, dateText, timeText } = words;
  const [pages, setPages] = useState(1);
  const [reviewing, setReviewing] = useState<string | null>(null);
  const groups = useMemo(() => groupsByDate(props.entries), [props.entries]);
  const shown = groups.slice(0, pages * datesPerPage);
  return (
    <section
      className="qm-study-log-card qm-study-log-list"
      aria-labelledby="qm-study-log-list"
      data-tour="list"
    >
      <h2 id="qm-study-log-list" className="qm-study-log-card__title">
        {t("list.title")}
      </h2>
      {groups.length === 0 && <p>{t("list.empty")}</p>}
      {shown.map((group) => (
        <div key={group.date} className="qm-study-log-day">
          <h3 className="qm-study-log-day__heading">
            <span>{dateText(group.date, { weekday: "long", day: "numeric", month: "long" })}</span>
            <span>{duration(group.entries.reduce((sum, e) => sum + e.duration_seconds, 0))}</span>
          </h3>
          <ul>
            {group.entries.map((e) => {
              const subject = subjectOf(e);
              const topic = topicOf(e);
              const title = subject ?? topic ?? t("list.studySession");
              const Icon = sourceIcons[e.source];
              const end =
                e.ended_at ??
                new Date(Date.parse(e.started_at) + e.duration_seconds * 1000).toISOString();
              return (
                <li key={e.id} className="qm-study-log-entry" data-tint={tintOf(e.id)}>
                  <span className="qm-study-log-entry__icon" title={t(`list.sources.${e.source}`)}>
                    <Icon size={16} aria-label={t(`list.sources.${e.source}`)} />
                  </span>
                  <div className="qm-study-log-entry__body">
                    <p className="qm-study-log-entry__title">
                      {subject && topic ? `${title} · ${topic}` : title}
                    </p>
                    <p className="qm-study-log-entry__span">
                      {`${timeText(e.started_at)} – ${timeText(end)} · ${duration(e.duration_seconds)}`}
                    </p>
                    {e.goal && <p>{t("list.goal", { goal: e.goal })}</p>}
                    {reviewing === e.id ? (
                      <Review
                        words={words}
                        entry={e}
                        onDone={() => setReviewing(null)}
                        onSave={(note) => props.onReview(e, note)}
                      />
                    ) : (
                      e.note && <p className="qm-study-log-entry__review">{e.note}</p>
                    )}
                  </div>
                  <div
                    className="qm-study-log-entry__actions"
                    role="group"
                    aria-label={t("list.actions", { title })}
                  >
                    <IconButton
                      label={t(e.note ? "list.changeReview" : "list.addReview")}
                      icon={<PenLine size={16} />}
                      onClick={() => setReviewing(e.id)}
                    />
                    {e.source !== "desk" && (
                      <>
                        <IconButton
                          label={t("list.change")}
                          icon={<Pencil size={16} />}
                          onClick={() => props.onChange(e)}
                        />
                        <IconButton
                          label={t("list.delete")}
                          icon={<Trash2 size={16} />}
                          onClick={() => props.onDelete(e)}
                        />
                      </>
                    )}
                  </div>
                </li>
              );
            })}
          </ul>
        </div>
      ))}
      {groups.length > shown.length && (
        <Button variant="quiet" onClick={() => setPages(pages + 1)}>
          {t("list.showMore")}
        </Button>
      )}
    </section>
  );
}
