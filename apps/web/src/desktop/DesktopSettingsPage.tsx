// Settings → Desktop app: start with the system, keep running when closed,
// the to-do window at start and, where the pages are drawn without a graphics
// card, the backdrop's motion. Everything here lives on this device only.
import { Button, PageHeader, SegmentedControl, SettingsSection, Switch } from "@quillmoor/ui";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { TodoView } from "../tools/todo/model/types";
import { todoViews } from "../tools/todo/model/types";
import { storeAtmosphereMotion, useAtmosphereMotion } from "../atmosphere/motion";
import {
  readCloseChoice,
  readTodoAtStart,
  storeCloseChoice,
  storeTodoAtStart,
} from "./desktopSettings";
import { desktop, drawsInSoftware, type DesktopClient } from "./shell";
import "./desktopSettings.css";

export function DesktopSettingsPage() {
  const { t } = useTranslation("settings");
  return (
    <>
      <PageHeader title={t("desktop.title")} />
      <SettingsSection title={t("desktop.title")} description={t("desktop.description")}>
        {desktop ? <ShellSettings client={desktop} /> : <p>{t("desktop.browserOnly")}</p>}
      </SettingsSection>
    </>
  );
}

function AutostartSwitch({ client }: { client: DesktopClient }) {
  const { t } = useTranslation("settings");
  const [on, setOn] = useState<boolean | null>(null);
  useEffect(() => {
    let live = true;
    client.autostart
      .isEnabled()
      .catch(() => false)
      .then((enabled) => live && setOn(enabled));
    return () => {
      live = false;
    };
  }, [client]);
  const change = (next: boolean) => {
    setOn(next);
    client.autostart.set(next).catch(() => setOn(!next));
  };
  return (
    <Switch
      label={t("desktop.autostart.label")}
      description={t("desktop.autostart.hint")}
      checked={on ?? false}
      disabled={on === null}
      onCheckedChange={change}
    />
  );
}

function MotionSwitch() {
  const { t } = useTranslation("settings");
  const moves = useAtmosphereMotion();
  return (
    <Switch
      label={t("desktop.motion.label")}
      description={t("desktop.motion.hint")}
      checked={moves}
      onCheckedChange={storeAtmosphereMotion}
    />
  );
}

function ShellSettings({ client }: { client: DesktopClient }) {
  const { t } = useTranslation("settings");
  const { t: tTodo } = useTranslation("todo");
  const [keep, setKeep] = useState(() => readCloseChoice() === true);
  const [todoView, setTodoView] = useState<TodoView | null>(() => readTodoAtStart());
  const [trayShown, setTrayShown] = useState(true);
  useEffect(() => {
    let live = true;
    client
      .trayAvailable()
      .catch(() => true)
      .then((shown) => live && setTrayShown(shown));
    return () => {
      live = false;
    };
  }, [client]);

  const changeKeep = (next: boolean) => {
    setKeep(next);
    storeCloseChoice(next);
    void client.tray.closeChoice(next, false).catch(() => undefined);
  };
  const changeTodo = (view: TodoView | null) => {
    setTodoView(view);
    storeTodoAtStart(view);
  };

  return (
    <div className="qm-desktop-settings">
      <AutostartSwitch client={client} />
      <Switch
        label={t("desktop.closeToTray.label")}
        description={trayShown ? t("desktop.closeToTray.hint") : t("desktop.closeToTray.noTray")}
        checked={keep}
        onCheckedChange={changeKeep}
      />
      <Switch
        label={t("desktop.todoAtStart.label")}
        description={t("desktop.todoAtStart.hint")}
        checked={todoView !== null}
        onCheckedChange={(on) => changeTodo(on ? "today" : null)}
      />
      {todoView !== null && (
        <SegmentedControl
          label={t("desktop.todoAtStart.view")}
          value={todoView}
          onValueChange={(value) => changeTodo(value as TodoView)}
          options={todoViews.map((view) => ({ value: view, label: tTodo(`views.${view}`) }))}
        />
      )}
      {drawsInSoftware && <MotionSwitch />}
      <div className="qm-desktop-settings__quit">
        <p>{t("desktop.quit.hint")}</p>
        <Button variant="quiet" onClick={() => void client.quit().catch(() => undefined)}>
          {t("desktop.quit.label")}
        </Button>
      </div>
    </div>
  );
}
