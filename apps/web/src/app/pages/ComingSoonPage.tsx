import { Button, EmptyState, PageHeader } from "@quillmoor/ui";
import { Link, useLocation } from "@tanstack/react-router";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../atmosphere/Atmosphere";
import { pageKeyOf } from "../pageKeys";

/** A calm page for a part of the app that has not opened yet. */
export function ComingSoonPage() {
  const { t } = useTranslation("common");
  const key = pageKeyOf(useLocation().pathname);
  const title = t(`bar.pages.${key}.title`);
  return (
    <>
      <PageHeader title={title} />
      <EmptyState
        eyebrow={t("comingSoon.eyebrow")}
        title={t("comingSoon.heading", { title })}
        description={t("comingSoon.text")}
        illustration={<Seedling size={96} />}
        actions={
          key === "dashboard" ? undefined : (
            <Button asChild variant="quiet">
              <Link to="/">{t("comingSoon.back")}</Link>
            </Button>
          )
        }
      />
    </>
  );
}
