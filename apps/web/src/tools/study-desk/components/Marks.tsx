// The small pictures of the desk: area icons, status marks and the dashes of
// understanding.
import {
  Book,
  BookOpen,
  Briefcase,
  Camera,
  CircleCheck,
  Code,
  Compass,
  FlaskConical,
  Heart,
  Languages,
  Leaf,
  Library,
  MessagesSquare,
  Music,
  Palette,
  Sigma,
  type LucideIcon,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import { statusCounts, understandingDashes } from "../model/library";
import type { AreaIcon, KnowledgeStatus, Topic } from "../model/types";

export const areaIconPictures: Record<AreaIcon, LucideIcon> = {
  leaf: Leaf,
  sigma: Sigma,
  language: Languages,
  palette: Palette,
  code: Code,
  book: Book,
  flask: FlaskConical,
  music: Music,
  camera: Camera,
  compass: Compass,
  briefcase: Briefcase,
  heart: Heart,
};

const statusPictures: Record<KnowledgeStatus, LucideIcon> = {
  not_started: BookOpen,
  exploring: Compass,
  can_explain: MessagesSquare,
  can_apply: CircleCheck,
};

export function AreaMark(props: { icon: AreaIcon | null; size?: number }) {
  const Picture = props.icon ? areaIconPictures[props.icon] : Library;
  return (
    <span className="qm-study-area-mark" data-empty={props.icon ? undefined : "true"}>
      <Picture size={props.size ?? (props.icon ? 22 : 28)} aria-hidden="true" />
    </span>
  );
}

export function StatusMark(props: { status: KnowledgeStatus; size?: number }) {
  const Picture = statusPictures[props.status];
  return (
    <span className="qm-study-status-mark" data-status={props.status}>
      <Picture size={props.size ?? 16} aria-hidden="true" />
    </span>
  );
}

export function Dashes(props: { topics: readonly Pick<Topic, "status">[] }) {
  const { t } = useTranslation("study");
  const dashes = understandingDashes(props.topics);
  if (dashes.length === 0) return null;
  return (
    <div
      className="qm-study-dashes"
      role="img"
      aria-label={t("area.dashes", statusCounts(props.topics))}
    >
      {dashes.map((status, i) => (
        <span key={i} className="qm-study-dash" data-status={status} />
      ))}
    </div>
  );
}

/** A small ring of the done to-dos. */
export function TaskRing(props: { done: number; total: number; label: string }) {
  const share = props.total === 0 ? 0 : props.done / props.total;
  const r = 7;
  const length = 2 * Math.PI * r;
  return (
    <svg
      className="qm-study-task-ring"
      width="18"
      height="18"
      viewBox="0 0 18 18"
      role="img"
      aria-label={props.label}
    >
      <circle cx="9" cy="9" r={r} className="qm-study-task-ring__track" />
      <circle
        cx="9"
        cy="9"
        r={r}
        className="qm-study-task-ring__fill"
        strokeDasharray={`${share * length} ${length}`}
        transform="rotate(-90 9 9)"
      />
    </svg>
  );
}
