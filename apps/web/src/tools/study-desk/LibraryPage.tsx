// The library: every area as a card, searchable, with the running session
// and the way to the exams.
import { Button, EmptyState, Input, PageHeader } from "@quillmoor/ui";
import { Library as LibraryPicture, Plus, Search } from "lucide-react";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { NameDialog, type NameTarget } from "./components/Dialogs";
import { StudyFrame, WithLibrary } from "./components/Frame";
import { AreaCard, DeleteAreaDialog, ExamsButton, SessionBanner } from "./components/Library";
import { searchAreas } from "./model/library";
import type { Area, Library } from "./model/types";
import { useStudyWrites } from "./useStudy";

export function LibraryPage() {
  const { t } = useTranslation("study");
  return (
    <StudyFrame>
      <PageHeader title={t("library.title")} />
      <WithLibrary>{(library) => <LibraryView library={library} />}</WithLibrary>
    </StudyFrame>
  );
}

function LibraryView({ library }: { library: Library }) {
  const { t } = useTranslation("study");
  const writes = useStudyWrites();
  const [query, setQuery] = useState("");
  const [naming, setNaming] = useState<NameTarget | null>(null);
  const [deleting, setDeleting] = useState<Area | null>(null);
  const areas = useMemo(() => searchAreas(library, query), [library, query]);
  const create = (
    <Button
      icon={<Plus size={16} />}
      onClick={() => setNaming({ kind: "area", area: null })}
      data-tour="area"
    >
      {t("library.newArea")}
    </Button>
  );
  return (
    <div className="qm-study-page" data-tour="library">
      <header className="qm-study-intro">
        <p className="qm-study-eyebrow">{t("eyebrow")}</p>
        <h2 className="qm-study-title">{t("library.title")}</h2>
        <p className="qm-study-quote">{t("library.quote")}</p>
      </header>
      <SessionBanner library={library} />
      {library.areas.length === 0 ? (
        <EmptyState
          illustration={<LibraryPicture size={40} aria-hidden="true" />}
          title={t("library.emptyTitle")}
          description={t("library.emptyText")}
          actions={
            <>
              <ExamsButton />
              {create}
            </>
          }
        />
      ) : (
        <>
          <div className="qm-study-toolbar">
            <label className="qm-study-search" data-tour="search">
              <Search size={16} aria-hidden="true" />
              <Input
                type="search"
                aria-label={t("library.search")}
                placeholder={t("library.search")}
                value={query}
                onChange={(event) => setQuery(event.target.value)}
              />
            </label>
            <ExamsButton />
            {create}
          </div>
          {areas.length === 0 ? (
            <p className="qm-study-none">{t("library.noMatch", { query: query.trim() })}</p>
          ) : (
            <div className="qm-study-grid" data-tour="cards">
              {areas.map((area) => (
                <AreaCard
                  key={area.id}
                  area={area}
                  library={library}
                  onRename={() => setNaming({ kind: "area", area })}
                  onDelete={() => setDeleting(area)}
                />
              ))}
            </div>
          )}
        </>
      )}
      {naming && <NameDialog target={naming} writes={writes} onClose={() => setNaming(null)} />}
      {deleting && (
        <DeleteAreaDialog
          area={deleting}
          library={library}
          writes={writes}
          onClose={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
