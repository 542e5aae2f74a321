import { Button, Dialog, Field, FormAlert, Select, SettingsSection } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useMemo, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import {
  EmailField,
  GeneralError,
  PasswordField,
  PasswordRepeatField,
  TextField,
  useFormErrors,
} from "../app/auth/formKit";
import {
  checkEmail,
  checkName,
  checkNewPassword,
  checkRepeat,
  checkRequired,
  checkTimeZone,
  collectProblems,
  maxNameLength,
} from "../app/auth/validation";
import { useDocumentTitle, useOffline } from "../app/hooks";
import { useProfileChange } from "../app/useProfileChange";
import { describeError } from "../core/api/describeError";
import { isSupportedLanguage, supportedLanguages, type Language } from "../core/i18n/languages";
import { useMe } from "../core/session/account";
import { signOutEverywhere } from "../core/session/session";
import { deviceTimeZone, timeZoneOptions } from "../core/time/zones";
import { changeEmail, changePassword } from "./api";
import { useBusy } from "./useBusy";
import "./account.css";

function ProfileSection() {
  const { t } = useTranslation("settings");
  const { t: common } = useTranslation("common");
  const me = useMe();
  const save = useProfileChange();
  const offline = useOffline();
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(["name", "locale", "timezone"] as const, form);
  const [name, setName] = useState(me.name ?? "");
  const [locale, setLocale] = useState<Language>(me.locale);
  const [timezone, setTimezone] = useState(me.timezone);
  const [saved, setSaved] = useState(false);
  const [busy, run] = useBusy();
  const device = deviceTimeZone();
  const zones = useMemo(() => timeZoneOptions(locale, timezone), [locale, timezone]);
  const changed =
    (name.trim() === "" ? null : name.trim()) !== (me.name ?? null) ||
    locale !== me.locale ||
    timezone !== me.timezone;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!changed) return;
    const problems = collectProblems({
      name: checkName(name),
      timezone: checkTimeZone(
        timezone,
        zones.map((zone) => zone.value),
      ),
    });
    if (errors.showProblems(problems)) return;
    setSaved(false);
    void run(async () => {
      try {
        await save({ name: name.trim() === "" ? null : name.trim(), locale, timezone });
        // Offline the change waits in the queue; the header says so.
        setSaved(!offline);
      } catch (error) {
        errors.showFailure(error);
      }
    });
  };

  const edit =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setSaved(false);
    };

  return (
    <SettingsSection
      title={t("account.profile.title")}
      description={t("account.profile.description")}
      index={0}
    >
      <form ref={form} className="qm-account__form" noValidate onSubmit={submit}>
        <TextField
          name="name"
          optional
          autoComplete="name"
          label={t("account.profile.name")}
          hint={t("account.profile.nameHint")}
          value={name}
          onValue={edit(setName)}
          error={errors.messages.name}
          maxLength={maxNameLength}
        />
        <div className="qm-account__pair">
          <Field label={t("account.profile.locale")} error={errors.messages.locale} required>
            <Select
              name="locale"
              value={locale}
              onValueChange={(value) => isSupportedLanguage(value) && edit(setLocale)(value)}
              options={supportedLanguages.map((value) => ({
                value,
                label: common(`languages.${value}`),
              }))}
            />
          </Field>
          <Field
            label={t("account.profile.timezone")}
            description={t("account.profile.timezoneHint")}
            error={errors.messages.timezone}
            required
          >
            <Select
              name="timezone"
              value={timezone}
              onValueChange={edit(setTimezone)}
              options={zones.map((zone) => ({
                value: zone.value,
                label: zone.label,
                textValue: zone.searchText,
              }))}
            />
          </Field>
        </div>
        {timezone !== device && (
          <Button variant="ghost" size="sm" onClick={() => edit(setTimezone)(device)}>
            {t("account.profile.useDeviceZone", { zone: device.replaceAll("_", " ") })}
          </Button>
        )}
        <GeneralError message={errors.general} />
        {saved && <FormAlert tone="success">{t("account.profile.saved")}</FormAlert>}
        <div className="qm-account__actions">
          <Button type="submit" loading={busy} disabled={!changed}>
            {t("account.profile.save")}
          </Button>
        </div>
      </form>
    </SettingsSection>
  );
}

/** The title a button wears while the network it needs is missing. */
function useNetworkTitle(offline: boolean): string | undefined {
  const { t } = useTranslation("settings");
  return offline ? t("account.needsNetwork") : undefined;
}

function EmailSection() {
  const { t } = useTranslation("settings");
  const me = useMe();
  const offline = useOffline();
  const networkTitle = useNetworkTitle(offline);
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(["email", "current_password"] as const, form);
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [busy, run] = useBusy();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (offline) return;
    const problems = collectProblems({
      email: checkEmail(email),
      current_password: checkRequired(password),
    });
    if (errors.showProblems(problems)) return;
    setSentTo(null);
    void run(async () => {
      const address = email.trim();
      try {
        await changeEmail({ email: address, current_password: password });
        setEmail("");
        setPassword("");
        errors.clear();
        setSentTo(address);
      } catch (error) {
        errors.showFailure(error);
      }
    });
  };

  return (
    <SettingsSection
      title={t("account.email.title")}
      description={t("account.email.description", { email: me.email })}
      index={1}
    >
      <form ref={form} className="qm-account__form" noValidate onSubmit={submit}>
        <EmailField
          value={email}
          onValue={setEmail}
          error={errors.messages.email}
          label={t("account.email.newEmail")}
        />
        <TextField
          name="current_password"
          secret
          autoComplete="current-password"
          label={t("account.email.currentPassword")}
          value={password}
          onValue={setPassword}
          error={errors.messages.current_password}
          maxLength={255}
        />
        <GeneralError message={errors.general} />
        {sentTo && (
          <FormAlert tone="success">{t("account.email.sent", { email: sentTo })}</FormAlert>
        )}
        <div className="qm-account__actions">
          <Button type="submit" loading={busy} disabled={offline} title={networkTitle}>
            {t("account.email.submit")}
          </Button>
        </div>
      </form>
    </SettingsSection>
  );
}

function PasswordSection() {
  const { t } = useTranslation("settings");
  const offline = useOffline();
  const networkTitle = useNetworkTitle(offline);
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(
    ["current_password", "password", "password_confirmation"] as const,
    form,
  );
  const [current, setCurrent] = useState("");
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const [changed, setChanged] = useState(false);
  const [busy, run] = useBusy();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (offline) return;
    const problems = collectProblems({
      current_password: checkRequired(current),
      password: checkNewPassword(password),
      password_confirmation: checkRepeat(password, repeat),
    });
    if (errors.showProblems(problems)) return;
    setChanged(false);
    void run(async () => {
      try {
        await changePassword({
          current_password: current,
          password,
          password_confirmation: repeat,
        });
        setCurrent("");
        setPassword("");
        setRepeat("");
        errors.clear();
        setChanged(true);
      } catch (error) {
        errors.showFailure(error);
      }
    });
  };

  return (
    <SettingsSection
      title={t("account.password.title")}
      description={t("account.password.description")}
      index={2}
    >
      <form ref={form} className="qm-account__form" noValidate onSubmit={submit}>
        <TextField
          name="current_password"
          secret
          autoComplete="current-password"
          label={t("account.password.currentPassword")}
          value={current}
          onValue={setCurrent}
          error={errors.messages.current_password}
          maxLength={255}
        />
        <PasswordField
          label={t("account.password.newPassword")}
          value={password}
          onValue={setPassword}
          error={errors.messages.password}
        />
        <PasswordRepeatField
          label={t("account.password.repeat")}
          value={repeat}
          onValue={setRepeat}
          error={errors.messages.password_confirmation}
        />
        <GeneralError message={errors.general} />
        {changed && <FormAlert tone="success">{t("account.password.changed")}</FormAlert>}
        <div className="qm-account__actions">
          <Button type="submit" loading={busy} disabled={offline} title={networkTitle}>
            {t("account.password.submit")}
          </Button>
        </div>
      </form>
    </SettingsSection>
  );
}

function DevicesSection() {
  const { t } = useTranslation("settings");
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const offline = useOffline();
  const networkTitle = useNetworkTitle(offline);
  const [open, setOpen] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, run] = useBusy();

  const confirm = () =>
    void run(async () => {
      setFailure(null);
      try {
        await signOutEverywhere(queryClient);
      } catch (error) {
        setFailure(describeError(error));
        return;
      }
      await navigate({ to: "/login", search: { reason: "signed-out" }, replace: true });
    });

  return (
    <SettingsSection
      title={t("account.devices.title")}
      description={t("account.devices.description")}
      index={3}
    >
      <div className="qm-account__actions">
        <Button
          variant="quiet"
          disabled={offline}
          title={networkTitle}
          onClick={() => {
            setFailure(null);
            setOpen(true);
          }}
        >
          {t("account.devices.open")}
        </Button>
      </div>
      <Dialog
        open={open}
        onOpenChange={(next) => !busy && setOpen(next)}
        title={t("account.devices.dialogTitle")}
        description={t("account.devices.dialogText")}
        size="sm"
        hideClose
        footer={
          <>
            <Button variant="quiet" disabled={busy} onClick={() => setOpen(false)}>
              {t("account.devices.cancel")}
            </Button>
            <Button
              variant="danger"
              loading={busy}
              disabled={offline}
              title={networkTitle}
              onClick={confirm}
            >
              {t("account.devices.confirm")}
            </Button>
          </>
        }
      >
        {failure && <FormAlert>{failure}</FormAlert>}
      </Dialog>
    </SettingsSection>
  );
}

export function AccountPage() {
  const { t } = useTranslation("settings");
  useDocumentTitle(t("account.title"));
  return (
    <div className="qm-account">
      <h2 className="qm-visually-hidden">{t("account.title")}</h2>
      <ProfileSection />
      <EmailSection />
      <PasswordSection />
      <DevicesSection />
    </div>
  );
}
