import { Button, EmptyState } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../atmosphere/Atmosphere";
import { useDocumentTitle } from "../hooks";

export function NotFoundPage() {
  const { t } = useTranslation("common");
  useDocumentTitle(t("notFound.title"));
  return (
    <div className="qm-standalone" id="main" tabIndex={-1}>
      <EmptyState
        eyebrow={t("notFound.title")}
        title={t("notFound.heading")}
        description={t("notFound.text")}
        illustration={<Seedling size={120} />}
        level={1}
        actions={
          <Button asChild variant="brand">
            <Link to="/">{t("notFound.back")}</Link>
          </Button>
        }
      />
    </div>
  );
}
