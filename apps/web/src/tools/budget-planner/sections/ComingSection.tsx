// Sections not opened yet: a calm note inside the planner's frame.
import { EmptyState } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../../atmosphere/Atmosphere";

export default function ComingSection() {
  const { t } = useTranslation("budget");
  return (
    <EmptyState
      title={t("comingSoon")}
      description={t("comingSoonText")}
      illustration={<Seedling size={96} />}
    />
  );
}
