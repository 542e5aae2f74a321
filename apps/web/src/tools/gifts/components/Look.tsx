import { Switch } from "@quillmoor/ui";
import { Palette } from "lucide-react";
import { Popover } from "radix-ui";
import { useTranslation } from "react-i18next";
import type { Currency } from "../../../core/money/money";
import type { GiftLook } from "../useGifts";

const currencies: readonly Currency[] = ["EUR", "USD", "GBP", "CHF"];

/** The "Look" panel: winter edition, snowfall, progress in numbers and the currency. */
export function LookPanel(props: {
  look: GiftLook;
  onChange: (change: Partial<GiftLook>) => void;
}) {
  const { t } = useTranslation("gifts");
  const { look } = props;
  return (
    <Popover.Root>
      <Popover.Trigger asChild>
        <button type="button" className="qm-gifts-head-button" data-tour="look">
          <Palette size={16} aria-hidden="true" />
          <span className="qm-gifts-head-button__text">{t("look.button")}</span>
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className="qm-popover qm-glass qm-gifts-look__panel"
          align="end"
          sideOffset={8}
          aria-label={t("look.title")}
        >
          <Switch
            label={t("look.winter")}
            description={t("look.winterHint")}
            checked={look.winter}
            onCheckedChange={(on) => props.onChange({ winter: on })}
          />
          {look.winter && (
            <Switch
              label={t("look.snow")}
              description={t("look.snowHint")}
              checked={look.snow}
              onCheckedChange={(on) => props.onChange({ snow: on })}
            />
          )}
          <Switch
            label={t("look.figures")}
            description={t("look.figuresHint")}
            checked={look.figures}
            onCheckedChange={(on) => props.onChange({ figures: on })}
          />
          <label className="qm-gifts-look__currency">
            <span>{t("look.currency")}</span>
            <span className="qm-gifts-look__hint">{t("look.currencyHint")}</span>
            <select
              className="qm-select"
              value={look.currency}
              onChange={(event) => props.onChange({ currency: event.target.value as Currency })}
            >
              {currencies.map((c) => (
                <option key={c} value={c}>
                  {t(`look.currencies.${c}`)}
                </option>
              ))}
            </select>
          </label>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
