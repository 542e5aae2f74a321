// "Insights": every observation about the period, most important first.
import { Card, CardHeading } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { InsightList } from "../components/charts";
import { PeriodPicker } from "../components/PeriodPicker";
import { useBudget } from "../context";
import "../reports.css";

export default function InsightsSection() {
  const { t } = useTranslation("budget");
  const { overview } = useBudget();
  return (
    <Card className="qm-budget-card" aria-labelledby="qm-budget-insights">
      <div className="qm-budget-list-head">
        <CardHeading
          id="qm-budget-insights"
          title={t("insightsPage.title")}
          eyebrow={t("insightsPage.eyebrow")}
          level={2}
        />
        <PeriodPicker />
      </div>
      <InsightList insights={overview.allInsights} large />
      <p className="qm-budget-footnote">{t("insightsPage.note")}</p>
    </Card>
  );
}
