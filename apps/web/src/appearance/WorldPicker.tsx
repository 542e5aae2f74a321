import { backgrounds, isWorld, worlds, type Background, type World } from "@quillmoor/tokens";
import { qmClass, useInterfaceStrings } from "@quillmoor/ui";
import { useTranslation } from "react-i18next";
import { WorldSwatch } from "./AppearanceSettings";
import { setBackground, useBackground } from "./background";
import { useTheme } from "./ThemeProvider";
import "./appearance.css";

/** The top bar's world and background panel. A world goes to the account; a background stays on this device. */
export function WorldPickerPanel(props: { onSaveWorld: (world: World) => void }) {
  const { t } = useTranslation("common");
  const strings = useInterfaceStrings();
  const { world } = useTheme();
  const background = useBackground();
  const backgroundName = (id: Background) =>
    isWorld(id)
      ? (strings.worldNames[id] ?? id)
      : t(`background.${id}`, { defaultValue: id.charAt(0).toUpperCase() + id.slice(1) });
  const titleId = "qm-world-picker-title";
  return (
    <section className="qm-world-picker" aria-labelledby={titleId}>
      <h2 id={titleId} className="qm-world-picker__title">
        {t("picker.title", { defaultValue: "Your world" })}
      </h2>
      <h3 className="qm-world-picker__heading">{t("picker.theme", { defaultValue: "Theme" })}</h3>
      <p className="qm-world-picker__description">
        {t("picker.themeDescription", { defaultValue: "Choose your global accent." })}
      </p>
      <div className="qm-world-picker__choices">
        {worlds.map((id) => {
          const name = strings.worldNames[id] ?? id;
          return (
            <button
              key={id}
              type="button"
              className={qmClass("world-picker__choice")}
              aria-pressed={world === id}
              aria-label={t("picker.useWorld", { name, defaultValue: `Use ${name}` })}
              title={name}
              onClick={() => props.onSaveWorld(id)}
            >
              <WorldSwatch world={id} />
            </button>
          );
        })}
      </div>
      <h3 className="qm-world-picker__heading">
        {t("picker.background", { defaultValue: "Background" })}
      </h3>
      <p className="qm-world-picker__description">
        {t("picker.backgroundDescription", { defaultValue: "Choose the page atmosphere." })}
      </p>
      <div className="qm-world-picker__choices">
        {backgrounds.map((id) => {
          const name = backgroundName(id);
          return (
            <button
              key={id}
              type="button"
              className="qm-world-picker__choice qm-world-picker__background"
              data-background={id}
              aria-pressed={background === id}
              aria-label={t("picker.useBackground", {
                name,
                defaultValue: `Use ${name} background`,
              })}
              title={name}
              onClick={() => setBackground(id)}
            />
          );
        })}
      </div>
    </section>
  );
}
