// "Session ended": what the session brought, the note for next time and the
// to-dos still open.
import { Button, Checkbox, Dialog } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { StudyWrites } from "../api";
import { studyTimeText } from "../model/library";
import type { StudySession, TopicDetail } from "../model/types";
import { WorkspaceField } from "./WorkspaceField";

export function SessionEndedDialog(props: {
  session: StudySession;
  detail: TopicDetail;
  writes: StudyWrites;
  onClose: () => void;
  onKeepStudying: () => void;
}) {
  const { t } = useTranslation("study");
  const { session, detail } = props;
  const [openIds] = useState(() =>
    detail.tasks.filter((task) => !task.done).map((task) => task.id),
  );
  const open = detail.tasks.filter((task) => openIds.includes(task.id));
  const duration = session.duration_seconds ?? session.elapsed_seconds;
  return (
    <Dialog
      open
      onOpenChange={(next) => !next && props.onClose()}
      title={t("ended.title")}
      description={t("ended.studied", { time: studyTimeText(duration), topic: detail.name })}
      footer={
        <>
          <Button variant="quiet" onClick={props.onClose}>
            {t("ended.back")}
          </Button>
          <Button onClick={props.onKeepStudying}>{t("ended.keepStudying")}</Button>
        </>
      }
    >
      <div className="qm-study-ended">
        <dl className="qm-study-ended__figures">
          <div>
            <dt>{t("ended.thisSession")}</dt>
            <dd>{studyTimeText(duration)}</dd>
          </div>
          <div>
            <dt>{t("ended.totalOn", { topic: detail.name })}</dt>
            <dd>{studyTimeText(detail.total_seconds)}</dd>
          </div>
        </dl>
        <p>{t(session.counted ? "ended.added" : "ended.short")}</p>
        <WorkspaceField
          topicId={detail.id}
          field="next_time"
          value={detail.next_time}
          writes={props.writes}
          label={t("ended.nextTime")}
          rows={3}
        />
        <h3 className="qm-study-panel__title">{t("ended.stillOpen")}</h3>
        {open.length === 0 ? (
          <p className="qm-study-none">{t("ended.allDone")}</p>
        ) : (
          <ul className="qm-study-tasks__list">
            {open.map((task) => (
              <li key={task.id} className="qm-study-task">
                <Checkbox
                  label={task.title}
                  checked={task.done}
                  onCheckedChange={(done) =>
                    void props.writes.saveTask(task.id, {
                      topic_id: task.topic_id,
                      title: task.title,
                      done,
                    })
                  }
                />
              </li>
            ))}
          </ul>
        )}
        <p>{t("ended.question")}</p>
      </div>
    </Dialog>
  );
}
