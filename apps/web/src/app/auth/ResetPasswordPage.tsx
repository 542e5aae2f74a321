import { Button, FormAlert } from "@quillmoor/ui";
import { Link, useNavigate, useSearch } from "@tanstack/react-router";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { api } from "../../core/api/api";
import { mapFieldErrors } from "../../core/api/formErrors";
import { useDocumentTitle, useOffline } from "../hooks";
import type { ResetSearch } from "../search";
import { AuthHeading, OfflineNotice } from "./AuthFrame";
import {
  EmailField,
  GeneralError,
  PasswordField,
  PasswordRepeatField,
  useFormErrors,
} from "./formKit";
import { OpenInApp } from "./OpenInApp";
import { checkEmail, checkNewPassword, checkRepeat, collectProblems } from "./validation";

export function ResetPasswordPage() {
  const { t } = useTranslation("auth");
  const search: ResetSearch = useSearch({ strict: false });
  const navigate = useNavigate();
  const offline = useOffline();
  const errors = useFormErrors(["email", "password", "password_confirmation"] as const);
  const [email, setEmail] = useState(search.email ?? "");
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const [expired, setExpired] = useState(false);
  const [busy, setBusy] = useState(false);
  const token = search.token;
  useDocumentTitle(token ? t("reset.title") : t("reset.incompleteTitle"));

  if (!token) {
    return (
      <>
        <AuthHeading
          eyebrow={t("reset.eyebrow")}
          title={t("reset.incompleteTitle")}
          lead={t("reset.incompleteText")}
        />
        <Button asChild variant="brand" fullWidth>
          <Link to="/forgot-password">{t("reset.requestNew")}</Link>
        </Button>
      </>
    );
  }

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || offline) return;
    const problems = collectProblems({
      email: checkEmail(email),
      password: checkNewPassword(password),
      password_confirmation: checkRepeat(password, repeat),
    });
    if (errors.showProblems(problems)) return;
    setBusy(true);
    setExpired(false);
    try {
      await api.post("/auth/reset-password", {
        email: email.trim(),
        password,
        password_confirmation: repeat,
        token,
      });
      await navigate({ to: "/login", search: { reason: "reset" } });
    } catch (error) {
      if (mapFieldErrors(error, { token: "token" }).length > 0) {
        errors.clear();
        setExpired(true);
      } else {
        errors.showFailure(error);
      }
      setBusy(false);
    }
  };

  return (
    <>
      <AuthHeading eyebrow={t("reset.eyebrow")} title={t("reset.title")} lead={t("reset.lead")} />
      <OfflineNotice text={t("offline.generic")} />
      {expired && (
        <FormAlert>
          {t("reset.expired")}{" "}
          <Link to="/forgot-password" className="qm-auth__link">
            {t("reset.requestNew")}
          </Link>
        </FormAlert>
      )}
      <form className="qm-auth__form" noValidate onSubmit={(event) => void submit(event)}>
        <GeneralError message={errors.general} />
        <EmailField value={email} onValue={setEmail} error={errors.messages.email} />
        <PasswordField
          label={t("fields.newPassword")}
          value={password}
          onValue={setPassword}
          error={errors.messages.password}
        />
        <PasswordRepeatField
          value={repeat}
          onValue={setRepeat}
          error={errors.messages.password_confirmation}
        />
        <Button type="submit" variant="brand" fullWidth loading={busy} disabled={offline}>
          {t("reset.submit")}
        </Button>
      </form>
      <OpenInApp />
    </>
  );
}
