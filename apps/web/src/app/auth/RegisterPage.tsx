import { Button, Checkbox, Field, Select } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { Link, useNavigate, useSearch } from "@tanstack/react-router";
import { useMemo, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { config } from "../../core/config";
import { changeLanguage, currentLanguage } from "../../core/i18n/i18n";
import { isSupportedLanguage, supportedLanguages, type Language } from "../../core/i18n/languages";
import { register } from "../../core/session/session";
import { deviceTimeZone, timeZoneOptions } from "../../core/time/zones";
import { useDocumentTitle, useOffline } from "../hooks";
import type { RegisterSearch } from "../search";
import { AuthHeading, OfflineNotice } from "./AuthFrame";
import {
  EmailField,
  GeneralError,
  PasswordField,
  PasswordRepeatField,
  TextField,
  useFormErrors,
} from "./formKit";
import { sitePage } from "./openInApp";
import {
  checkEmail,
  checkName,
  checkNewPassword,
  checkRepeat,
  checkTerms,
  checkTimeZone,
  collectProblems,
  maxNameLength,
} from "./validation";

const fields = [
  "name",
  "email",
  "password",
  "password_confirmation",
  "locale",
  "timezone",
  "accept_terms",
] as const;

export function RegisterPage() {
  const { t, i18n } = useTranslation("auth");
  const { t: common } = useTranslation("common");
  const search: RegisterSearch = useSearch({ strict: false });
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const offline = useOffline();
  const errors = useFormErrors(fields);
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const [locale, setLocale] = useState<Language>(() => currentLanguage() ?? "en");
  const [timezone, setTimezone] = useState(deviceTimeZone);
  const [accepted, setAccepted] = useState(false);
  const [busy, setBusy] = useState(false);
  useDocumentTitle(t("register.title"));
  const zones = useMemo(() => timeZoneOptions(locale, timezone), [locale, timezone]);

  const chooseLocale = (value: string) => {
    if (!isSupportedLanguage(value)) return;
    setLocale(value);
    void changeLanguage(value);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || offline) return;
    const problems = collectProblems({
      name: checkName(name),
      email: checkEmail(email),
      password: checkNewPassword(password),
      password_confirmation: checkRepeat(password, repeat),
      timezone: checkTimeZone(
        timezone,
        zones.map((zone) => zone.value),
      ),
      accept_terms: checkTerms(accepted),
    });
    if (errors.showProblems(problems)) return;
    setBusy(true);
    try {
      await register(queryClient, {
        name: name.trim() === "" ? null : name.trim(),
        email: email.trim(),
        password,
        password_confirmation: repeat,
        locale,
        timezone,
        accept_terms: accepted,
      });
      await navigate({ to: "/verify-email", replace: true });
    } catch (error) {
      errors.showFailure(error);
      setBusy(false);
    }
  };

  const language = i18n.resolvedLanguage ?? locale;
  return (
    <>
      <AuthHeading
        eyebrow={t("register.eyebrow")}
        title={t("register.title")}
        lead={t("register.lead")}
      />
      <OfflineNotice text={t("offline.register")} />
      <form className="qm-auth__form" noValidate onSubmit={(event) => void submit(event)}>
        <GeneralError message={errors.general} />
        <TextField
          name="name"
          optional
          autoComplete="name"
          label={t("fields.name")}
          hint={t("fields.nameHint")}
          value={name}
          onValue={setName}
          error={errors.messages.name}
          maxLength={maxNameLength}
        />
        <EmailField value={email} onValue={setEmail} error={errors.messages.email} />
        <PasswordField
          label={t("fields.password")}
          value={password}
          onValue={setPassword}
          error={errors.messages.password}
        />
        <PasswordRepeatField
          value={repeat}
          onValue={setRepeat}
          error={errors.messages.password_confirmation}
        />
        <div className="qm-auth__pair">
          <Field label={t("fields.locale")} error={errors.messages.locale} required>
            <Select
              name="locale"
              value={locale}
              onValueChange={chooseLocale}
              options={supportedLanguages.map((value) => ({
                value,
                label: common(`languages.${value}`),
              }))}
            />
          </Field>
          <Field label={t("fields.timezone")} error={errors.messages.timezone} required>
            <Select
              name="timezone"
              value={timezone}
              onValueChange={setTimezone}
              options={zones.map((zone) => ({
                value: zone.value,
                label: zone.label,
                textValue: zone.searchText,
              }))}
            />
          </Field>
        </div>
        <div className="qm-auth__terms">
          <Checkbox
            name="accept_terms"
            label={t("fields.acceptTerms")}
            checked={accepted}
            onCheckedChange={setAccepted}
          />
          <p className="qm-auth__terms-links">
            <a href={sitePage(config.siteUrl, language, "terms")} target="_blank" rel="noreferrer">
              {t("fields.readTerms")}
            </a>
            <a
              href={sitePage(config.siteUrl, language, "privacy")}
              target="_blank"
              rel="noreferrer"
            >
              {t("fields.readPrivacy")}
            </a>
          </p>
          {errors.messages.accept_terms && (
            <p role="alert" className="qm-field__error">
              {errors.messages.accept_terms}
            </p>
          )}
        </div>
        <Button type="submit" variant="brand" fullWidth loading={busy} disabled={offline}>
          {t("register.submit")}
        </Button>
      </form>
      <p className="qm-auth__switch">
        {t("register.haveAccount")}{" "}
        <Link to="/login" search={search.redirect ? { redirect: search.redirect } : {}}>
          {t("register.signIn")}
        </Link>
      </p>
    </>
  );
}
