import { worlds, worldSwatch, type World } from "@quillmoor/tokens";
import {
  PageHeader,
  SegmentedControl,
  SettingsSection,
  Switch,
  qmClass,
  useInterfaceStrings,
} from "@quillmoor/ui";
import { RadioGroup } from "radix-ui";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { fontScales, toFontScale, type FontScale } from "./appearance";
import { useTheme } from "./ThemeProvider";
import "./appearance.css";

/** A change for the account: the session saves it and the account then applies it. */
export type AppearanceChange = { theme: World } | { font_scale: FontScale };

export function WorldSwatch(props: { world: World }) {
  return (
    <span className="qm-swatch" aria-hidden="true">
      {worldSwatch(props.world).map((colour) => (
        <span key={colour} className="qm-swatch__dot" style={{ background: colour }} />
      ))}
    </span>
  );
}

const sizeKeys: Record<FontScale, { key: string; text: string }> = {
  90: { key: "small", text: "Small" },
  100: { key: "default", text: "Default" },
  110: { key: "large", text: "Large" },
  125: { key: "larger", text: "Larger" },
};

/** The appearance settings page: world, companion, text size, glass, habit display. */
export function AppearanceSettings(props: {
  onSave: (change: AppearanceChange) => void;
  /** The companion switch, from its own feature. */
  companion?: ReactNode;
  /** The habit tracker's display settings, from its own feature. */
  habitDisplay?: ReactNode;
}) {
  const { t } = useTranslation("settings");
  const strings = useInterfaceStrings();
  const { world, fontScale, blur, setBlur } = useTheme();
  return (
    <div className="qm-appearance">
      <PageHeader title={t("appearance.title", { defaultValue: "Appearance" })} />
      <SettingsSection
        index={0}
        title={t("appearance.world.title", { defaultValue: "Colour World" })}
        description={t("appearance.world.description", {
          defaultValue:
            "Choose the atmosphere that feels like you. It applies to the header, the dashboard and your tools.",
        })}
      >
        <RadioGroup.Root
          className="qm-world-cards"
          value={world}
          onValueChange={(value) => props.onSave({ theme: value as World })}
          aria-label={t("appearance.world.title", { defaultValue: "Colour World" })}
          loop
        >
          {worlds.map((id) => (
            <RadioGroup.Item key={id} value={id} className={qmClass("world-card")} data-theme={id}>
              <WorldSwatch world={id} />
              <span className="qm-world-card__name">{strings.worldNames[id] ?? id}</span>
            </RadioGroup.Item>
          ))}
        </RadioGroup.Root>
      </SettingsSection>
      {props.companion}
      <SettingsSection
        index={1}
        title={t("appearance.textSize.title", { defaultValue: "Text Size" })}
        description={t("appearance.textSize.description", {
          defaultValue: "Scales all text and spacing in Quillmoor.",
        })}
      >
        <SegmentedControl
          label={t("appearance.textSize.title", { defaultValue: "Text Size" })}
          value={String(fontScale)}
          onValueChange={(value) => props.onSave({ font_scale: toFontScale(value) })}
          options={fontScales.map((scale) => ({
            value: String(scale),
            label: t(`appearance.textSize.${sizeKeys[scale].key}`, {
              defaultValue: sizeKeys[scale].text,
            }),
          }))}
        />
        <p className="qm-appearance__preview">
          {t("appearance.textSize.preview", {
            defaultValue:
              "Missing one day is human. Missing twice is where a new pattern can begin.",
          })}
        </p>
      </SettingsSection>
      <SettingsSection
        index={2}
        title={t("appearance.glass.title", { defaultValue: "Glass and Light" })}
        description={t("appearance.glass.description", {
          defaultValue: "These settings apply to this device only.",
        })}
      >
        <Switch
          label={t("appearance.glass.blur", { defaultValue: "Glass blur" })}
          description={t("appearance.glass.blurDescription", {
            defaultValue: "Turn off for smoother scrolling on older or battery-saving devices.",
          })}
          checked={blur === "on"}
          onCheckedChange={(on) => setBlur(on ? "on" : "off")}
        />
        <p className="qm-appearance__note">
          {t("appearance.glass.motionNote", {
            defaultValue: "Animations follow your system’s reduced motion setting.",
          })}
        </p>
      </SettingsSection>
      {props.habitDisplay}
    </div>
  );
}
