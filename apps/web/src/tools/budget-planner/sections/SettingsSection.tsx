// "Planner settings": the display currency and the budget warning.
import { Button, Card, CardHeading, Field, Notice, Select } from "@quillmoor/ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { formatMoney, type Currency } from "../../../core/money/money";
import { useBudget } from "../context";
import { currencies } from "../model/types";

export default function SettingsSection() {
  const { t } = useTranslation("budget");
  const { data, locale, actions } = useBudget();
  const [currency, setCurrency] = useState<Currency>(data.currency);
  const [percent, setPercent] = useState(data.warningPercent);
  const changed = currency !== data.currency || percent !== data.warningPercent;
  return (
    <Card className="qm-budget-card qm-budget-settings">
      <CardHeading title={t("settings.title")} eyebrow={t("settings.eyebrow")} level={2} />
      <Field label={t("settings.currency")} description={t("settings.currencyHint")}>
        <Select
          value={currency}
          onValueChange={(v) => setCurrency(v as Currency)}
          options={currencies.map((c) => ({ value: c, label: c }))}
        />
      </Field>
      {currency !== data.currency && <Notice>{t("settings.currencyNotice")}</Notice>}
      <p className="qm-budget-hint">
        {t("settings.preview", { example: formatMoney(123450, currency, locale) })}
      </p>
      <div className="qm-budget-slider">
        <label htmlFor="qm-budget-warning">{t("settings.warning", { percent })}</label>
        <input
          id="qm-budget-warning"
          type="range"
          min={50}
          max={100}
          step={1}
          value={percent}
          aria-describedby="qm-budget-warning-hint"
          onChange={(e) => setPercent(Number(e.target.value))}
        />
        <p id="qm-budget-warning-hint" className="qm-budget-hint">
          {t("settings.warningHint")}
        </p>
      </div>
      <p className="qm-budget-hint">{t("settings.numberFormat")}</p>
      <div>
        <Button
          disabled={!changed}
          onClick={() => void actions.saveSettings({ currency, warning_percent: percent })}
        >
          {t("settings.save")}
        </Button>
      </div>
    </Card>
  );
}
