// The dashboard's jar: the featured jar (else the current one) with its
// stars, a note added right from the board, and a random memory.
import { Link } from "@tanstack/react-router";
import { Button, Skeleton } from "@quillmoor/ui";
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useWins } from "./api";
import { CaptureDialog } from "./components/CaptureDialog";
import { FullJarDialog, RandomMemoryDialog } from "./components/Dialogs";
import { JarPicture } from "./components/JarPicture";
import { canAdd, jarMemories, shownJar } from "./model/rules";
import { jarCapacity } from "./model/types";
import { useJarAdding } from "./useJarAdding";
import { useJarName } from "./useJarName";
import { useWinsWriteContext } from "./useWinsWrites";
import "./wins.css";

export function LittleWinsJarWidget(props: { size: "S" | "M" | "Tall" }) {
  const { t } = useTranslation("wins");
  const wins = useWins();
  const jarName = useJarName();
  const context = useWinsWriteContext();
  const adding = useJarAdding(wins.data);
  const [adds, setAdds] = useState(false);
  const [memoryOpen, setMemoryOpen] = useState(false);
  const jar = wins.data
    ? shownJar(wins.data, adding.saved?.jarId ?? wins.data.featured_jar_id)
    : undefined;
  const memories = useMemo(
    () => (wins.data && jar ? jarMemories(wins.data, jar.id) : []),
    [wins.data, jar],
  );
  const ids = useMemo(() => memories.map((memory) => memory.id), [memories]);
  if (!wins.data || !jar) return <Skeleton />;
  const name = jarName(jar);
  const count = Math.max(jar.count, memories.length);

  return (
    <div className="qm-wins-widget" data-size={props.size}>
      <Link to="/tools/little-wins" search={{ jar: jar.id }} aria-label={t("widget.open")}>
        <JarPicture
          ids={ids}
          label={t("jar.label", { name, count })}
          fallId={adding.saved?.id ?? null}
          lit={adding.litJarId === jar.id}
          className="qm-wins-widget__jar"
        />
      </Link>
      <p className="qm-wins-float__count">{t("jar.count", { count, capacity: jarCapacity })}</p>
      <div className="qm-wins-widget__actions">
        {canAdd({ count, completed_at: jar.completed_at }) ? (
          <Button size="sm" onClick={() => setAdds(true)}>
            {t("jar.add")}
          </Button>
        ) : null}
        {props.size !== "S" ? (
          <Button size="sm" variant="quiet" onClick={() => setMemoryOpen(true)}>
            {t("memory.open")}
          </Button>
        ) : null}
      </div>
      <CaptureDialog
        open={adds}
        onOpenChange={setAdds}
        context={context}
        jarId={jar.id}
        onSaved={(id) => adding.onSaved(id, jar.id)}
      />
      <RandomMemoryDialog
        open={memoryOpen}
        onOpenChange={setMemoryOpen}
        pool={wins.data.shelf ? wins.data.memories : memories}
        {...(wins.data.shelf ? { jars: wins.data.jars } : {})}
      />
      <FullJarDialog open={adding.fullOpen} onOpenChange={adding.setFullOpen} />
    </div>
  );
}
