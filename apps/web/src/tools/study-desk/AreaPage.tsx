// One area: its topics as cards, their time and how far understanding grew.
import { Button, EmptyState, PageHeader } from "@quillmoor/ui";
import { useNavigate, useParams } from "@tanstack/react-router";
import { Plus } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { NameDialog, type NameTarget } from "./components/Dialogs";
import { Breadcrumb, NotFound, StudyFrame, WithLibrary } from "./components/Frame";
import {
  DeleteAreaDialog,
  DeleteTopicDialog,
  SessionBanner,
  TopicCard,
} from "./components/Library";
import { AreaMark, Dashes } from "./components/Marks";
import { Menu } from "./components/Menu";
import { secondsOf, studyTimeText, topicsOf } from "./model/library";
import type { Area, Library, Topic } from "./model/types";
import { useStudyWrites } from "./useStudy";

export function AreaPage() {
  const { areaId } = useParams({ strict: false }) as { areaId: string };
  return (
    <StudyFrame>
      <WithLibrary>
        {(library) => {
          const area = library.areas.find((a) => a.id === areaId);
          return area ? <AreaView key={area.id} area={area} library={library} /> : <NotFound />;
        }}
      </WithLibrary>
    </StudyFrame>
  );
}

function AreaView({ area, library }: { area: Area; library: Library }) {
  const { t } = useTranslation("study");
  const writes = useStudyWrites();
  const navigate = useNavigate();
  const [naming, setNaming] = useState<NameTarget | null>(null);
  const [deletingArea, setDeletingArea] = useState(false);
  const [deletingTopic, setDeletingTopic] = useState<Topic | null>(null);
  const topics = topicsOf(library, area.id);
  const newTopic = () => setNaming({ kind: "topic", topic: null, areaId: area.id });
  return (
    <div className="qm-study-page" data-tour="openArea">
      <PageHeader
        title={area.name}
        actions={
          <Button icon={<Plus size={16} />} onClick={newTopic} data-tour="topic">
            {t("area.newTopic")}
          </Button>
        }
      />
      <Breadcrumb
        crumbs={[{ label: t("library.crumb"), to: { kind: "library" } }, { label: area.name }]}
      />
      <header className="qm-study-area-head">
        <AreaMark icon={area.icon} size={28} />
        <div>
          <h2 className="qm-study-title">{area.name}</h2>
          <p className="qm-study-card__meta">
            {t("area.summary", { count: topics.length, time: studyTimeText(secondsOf(topics)) })}
          </p>
          <Dashes topics={topics} />
        </div>
        <Menu
          label={t("area.menu", { name: area.name })}
          items={[
            { label: t("menu.rename"), run: () => setNaming({ kind: "area", area }) },
            { label: t("menu.delete"), run: () => setDeletingArea(true), tone: "danger" },
          ]}
        />
      </header>
      <SessionBanner library={library} />
      {topics.length === 0 ? (
        <EmptyState
          title={t("area.emptyTitle")}
          description={t("area.emptyText")}
          actions={
            <Button icon={<Plus size={16} />} onClick={newTopic}>
              {t("area.newTopic")}
            </Button>
          }
        />
      ) : (
        <div className="qm-study-grid">
          {topics.map((topic) => (
            <TopicCard
              key={topic.id}
              topic={topic}
              writes={writes}
              onRename={() => setNaming({ kind: "topic", topic, areaId: area.id })}
              onDelete={() => setDeletingTopic(topic)}
            />
          ))}
        </div>
      )}
      {naming && <NameDialog target={naming} writes={writes} onClose={() => setNaming(null)} />}
      {deletingArea && (
        <DeleteAreaDialog
          area={area}
          library={library}
          writes={writes}
          onClose={() => setDeletingArea(false)}
          onDone={() => void navigate({ to: "/tools/study-desk" })}
        />
      )}
      {deletingTopic && (
        <DeleteTopicDialog
          topic={deletingTopic}
          library={library}
          writes={writes}
          onClose={() => setDeletingTopic(null)}
        />
      )}
    </div>
  );
}
