import { Button, ErrorState, PageHeader, Skeleton } from "@quillmoor/ui";
import { useNavigate } from "@tanstack/react-router";
import { Sparkles } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useTheme } from "../../appearance/ThemeProvider";
import { ToolBackdrop } from "../../atmosphere/Atmosphere";
import { describeError } from "../../core/api/describeError";
import { useWins } from "../little-wins/api";
import type { WinsCollection } from "../little-wins/model/types";
import { RandomMemoryDialog } from "../little-wins/components/Dialogs";
import { ShelfCase } from "./components/ShelfCase";
import { shelfCases } from "./model/cases";
import { shelfCounts, starIds } from "./model/shelf";
import { useStarLayouts } from "./useStarLayouts";
import "../little-wins/wins.css";
import "./shelf.css";

export function MemoryShelfPage() {
  const { t } = useTranslation("wins");
  const wins = useWins();
  const [drawing, setDrawing] = useState(false);
  const pool = wins.data?.memories ?? [];

  return (
    <div className="qm-shelf">
      <div className="qm-shelf-backdrop" aria-hidden="true">
        <ToolBackdrop />
      </div>
      <PageHeader
        title={t("shelf.title")}
        actions={
          <Button
            variant="quiet"
            data-tour="random"
            disabled={pool.length === 0}
            onClick={() => setDrawing(true)}
          >
            <Sparkles size={16} aria-hidden="true" />
            {t("shelf.random")}
          </Button>
        }
      />
      {wins.data ? (
        <Shelf wins={wins.data} />
      ) : wins.isError ? (
        <ErrorState
          title={t("loadFailed")}
          description={describeError(wins.error)}
          action={<Button onClick={() => void wins.refetch()}>{t("tryAgain")}</Button>}
        />
      ) : (
        <div role="status" className="qm-shelf-loading">
          <Skeleton />
          <span>{t("loading")}</span>
        </div>
      )}
      <RandomMemoryDialog
        open={drawing}
        onOpenChange={setDrawing}
        pool={pool}
        jars={wins.data?.shelf === false ? undefined : wins.data?.jars}
      />
    </div>
  );
}

function Shelf({ wins }: { wins: WinsCollection }) {
  const { t } = useTranslation("wins");
  const { world } = useTheme();
  const navigate = useNavigate();
  const counts = shelfCounts(wins);
  const cases = useMemo(() => shelfCases(wins.jars, world), [wins.jars, world]);
  const ids = useMemo(() => starIds(wins), [wins]);
  const stars = useStarLayouts(ids);
  const open = useCallback(
    (jar: string) => void navigate({ to: "/tools/little-wins", search: { jar } }),
    [navigate],
  );

  return (
    <>
      <p className="qm-shelf-counts">
        {t("shelf.counts", { jars: counts.jars, wins: counts.wins })}
      </p>
      {counts.wins === 0 && <p className="qm-shelf-empty">{t("memory.empty")}</p>}
      <div className="qm-shelf-cases" data-tour="cases">
        {cases.map((shelf, i) => (
          <ShelfCase
            key={shelf.number}
            shelf={shelf}
            world={world}
            stars={stars}
            first={i === 0}
            onOpen={open}
          />
        ))}
      </div>
    </>
  );
}
