// The little wins page: the jar the address names (else the current one), its
// name, its notes on covered cards, and every dialog of adding, changing and
// deleting a note. After the note that fills a jar the page stays on that jar.
import { Link, useNavigate, useSearch } from "@tanstack/react-router";
import { Button, Dialog, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { toasts } from "../../app/toasts";
import { describeError } from "../../core/api/describeError";
import { useFormat } from "../../core/format/useFormat";
import { useTimeZone } from "../../core/time/TodayProvider";
import { isFloatingSupported, openFloatingWindow } from "../../desktop/floating";
import { winsSearch } from "./search";
import { deleteWin, updateJar, useWins } from "./api";
import { CaptureDialog } from "./components/CaptureDialog";
import { DeleteWinDialog, FullJarDialog } from "./components/Dialogs";
import { JarNameEditor } from "./components/JarNameEditor";
import { JarPicture } from "./components/JarPicture";
import { WinCards } from "./components/WinCards";
import { canAdd, isClosed, jarMemories, shownJar } from "./model/rules";
import { jarCapacity } from "./model/types";
import type { WinsCollection, WinsMemory } from "./model/types";
import { useJarAdding } from "./useJarAdding";
import { useJarName } from "./useJarName";
import { useWinsWriteContext } from "./useWinsWrites";
import "./wins.css";

export function LittleWinsPage() {
  const { t } = useTranslation("wins");
  const wins = useWins();
  if (wins.data) return <LoadedPage wins={wins.data} />;
  return (
    <>
      <PageHeader title={t("title")} />
      {wins.isError ? (
        <ErrorState
          title={t("loadFailed")}
          description={describeError(wins.error)}
          action={<Button onClick={() => void wins.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <div role="status" aria-label={t("loading")} className="qm-wins-loading">
          <Skeleton />
        </div>
      )}
    </>
  );
}

function LoadedPage({ wins }: { wins: WinsCollection }) {
  const { t } = useTranslation("wins");
  const format = useFormat();
  const zone = useTimeZone();
  const navigate = useNavigate();
  const jarName = useJarName();
  const context = useWinsWriteContext();
  const search = winsSearch(useSearch({ strict: false }));
  const adding = useJarAdding(wins);
  const jar = shownJar(wins, search.jar ?? adding.saved?.jarId);
  const memories = useMemo(() => (jar ? jarMemories(wins, jar.id) : []), [wins, jar]);
  const ids = useMemo(() => memories.map((memory) => memory.id), [memories]);
  const newestFirst = useMemo(() => [...memories].reverse(), [memories]);

  const [adds, setAdds] = useState(false);
  const [editing, setEditing] = useState<WinsMemory | null>(null);
  const [deleting, setDeleting] = useState<WinsMemory | null>(null);
  const [shown, setShown] = useState<WinsMemory | null>(null);
  const [opened, setOpened] = useState<ReadonlySet<string>>(new Set());
  const [showAll, setShowAll] = useState(false);

  if (!jar) return <PageHeader title={t("title")} />;
  const name = jarName(jar);
  const count = Math.max(jar.count, memories.length);
  const isOpen = (memory: WinsMemory) =>
    showAll || opened.has(memory.id) || memory.id === adding.saved?.id;
  const openCard = (memory: WinsMemory) => {
    setOpened((before) => new Set(before).add(memory.id));
    setShown(memory);
  };
  const coverAll = () => {
    setShowAll(false);
    setOpened(new Set());
  };
  const openFloat = () =>
    void openFloatingWindow("wins", jar.id, name, (text) =>
      toasts.show({ tone: "error", title: t("saveFailed"), description: text }),
    );
  const confirmDelete = () => {
    if (deleting) void deleteWin(context, deleting.id);
    setDeleting(null);
    setShown(null);
  };

  return (
    <>
      <PageHeader
        title={t("title")}
        actions={
          <Button asChild variant="quiet" size="sm">
            <Link to="/tools/memory-shelf">{t("jar.shelfLink")}</Link>
          </Button>
        }
      />
      <div className="qm-wins-page" data-tour="finish">
        <section className="qm-wins-jar-panel" aria-label={name} data-tour="jar">
          <JarPicture
            ids={ids}
            label={t("jar.label", { name, count })}
            fallId={adding.saved?.id ?? null}
            lit={adding.litJarId === jar.id}
            ambient
            className="qm-wins-page__jar"
          />
          <p className="qm-wins-jar-panel__name">{name}</p>
          <p className="qm-wins-jar-panel__count">
            {t("jar.count", { count, capacity: jarCapacity })}
          </p>
          {isFloatingSupported() ? (
            <Button variant="quiet" size="sm" onClick={openFloat} data-tour="float">
              {t("jar.openFloating")}
            </Button>
          ) : null}
        </section>

        <section className="qm-wins-side">
          <JarNameEditor
            key={jar.id}
            jar={jar}
            onRename={(next) => void updateJar(context, jar.id, { name: next })}
          />
          {isClosed(jar) && jar.completed_at ? (
            <p className="qm-wins-side__closed">
              {t("jar.closedSince", {
                date: format.instant(jar.completed_at, zone, { dateStyle: "long" }),
              })}
            </p>
          ) : null}
          {wins.featured_jar_id === jar.id ? (
            <p className="qm-wins-side__featured">{t("jar.featured")}</p>
          ) : (
            <Button
              variant="quiet"
              size="sm"
              onClick={() => void updateJar(context, jar.id, { featured: true })}
            >
              {t("jar.feature")}
            </Button>
          )}
          <div className="qm-wins-side__actions">
            {canAdd({ count, completed_at: jar.completed_at }) ? (
              <Button onClick={() => setAdds(true)} data-tour="add">
                {t("jar.add")}
              </Button>
            ) : null}
            <Button
              variant="quiet"
              disabled={memories.length === 0}
              onClick={() => (showAll ? coverAll() : setShowAll(true))}
            >
              {showAll ? t("jar.coverAgain") : t("jar.showAll")}
            </Button>
          </div>
          <section className="qm-wins-list" data-tour="list" aria-labelledby="qm-wins-list-title">
            <h2 id="qm-wins-list-title" className="qm-wins-list__title">
              {t("list.title")}
            </h2>
            <WinCards
              memories={newestFirst}
              isOpen={isOpen}
              onOpen={openCard}
              onEdit={setEditing}
              onDelete={setDeleting}
            />
          </section>
        </section>
      </div>

      <CaptureDialog
        open={adds}
        onOpenChange={setAdds}
        context={context}
        jarId={jar.id}
        onSaved={(id) => adding.onSaved(id, jar.id)}
      />
      <CaptureDialog
        open={editing !== null}
        onOpenChange={(open) => !open && setEditing(null)}
        context={context}
        {...(editing ? { note: editing } : {})}
        onSaved={() => setShown(null)}
      />
      <Dialog
        open={shown !== null}
        onOpenChange={(open) => !open && setShown(null)}
        title={t("list.cardTitle")}
        description={
          shown ? format.instant(shown.created_at, zone, { dateStyle: "long" }) : undefined
        }
        footer={
          <>
            <Button variant="quiet" onClick={() => shown && setDeleting(shown)}>
              {t("list.delete")}
            </Button>
            <Button onClick={() => shown && setEditing(shown)}>{t("list.edit")}</Button>
          </>
        }
      >
        <p className="qm-wins-big-card">
          {shown ? (memories.find((m) => m.id === shown.id)?.text ?? shown.text) : null}
        </p>
      </Dialog>
      <DeleteWinDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onDelete={confirmDelete}
      />
      <FullJarDialog
        open={adding.fullOpen}
        onOpenChange={adding.setFullOpen}
        onShelf={() => {
          adding.setFullOpen(false);
          void navigate({ to: "/tools/memory-shelf" });
        }}
      />
    </>
  );
}
