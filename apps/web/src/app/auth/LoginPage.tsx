import { Button, Checkbox, Notice } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { Link, useNavigate, useSearch } from "@tanstack/react-router";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { afterSignIn, signIn } from "../../core/session/session";
import { sanitizeRedirect } from "../../core/session/redirect";
import { useDocumentTitle, useOffline } from "../hooks";
import type { LoginSearch } from "../search";
import { AuthHeading, OfflineNotice } from "./AuthFrame";
import { EmailField, GeneralError, PasswordField, useFormErrors } from "./formKit";
import { checkEmail, checkRequired, collectProblems } from "./validation";

export function LoginPage() {
  const { t } = useTranslation("auth");
  const search: LoginSearch = useSearch({ strict: false });
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const offline = useOffline();
  const errors = useFormErrors(["email", "password"] as const);
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [remember, setRemember] = useState(true);
  const [busy, setBusy] = useState(false);
  useDocumentTitle(t("login.title"));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || offline) return;
    const problems = collectProblems({
      email: checkEmail(email),
      password: checkRequired(password),
    });
    if (errors.showProblems(problems)) return;
    setBusy(true);
    try {
      await signIn({ email: email.trim(), password, remember });
      await afterSignIn(queryClient);
      await navigate({ href: sanitizeRedirect(search.redirect), replace: true });
    } catch (error) {
      errors.showFailure(error);
      setBusy(false);
    }
  };

  return (
    <>
      <AuthHeading eyebrow={t("login.eyebrow")} title={t("login.title")} lead={t("login.lead")} />
      <OfflineNotice text={t("offline.signIn")} />
      {search.reason && (
        <Notice tone="info">
          <span role="status">{t(`login.reasons.${search.reason}`)}</span>
        </Notice>
      )}
      <form className="qm-auth__form" noValidate onSubmit={(event) => void submit(event)}>
        <GeneralError message={errors.general} />
        <EmailField value={email} onValue={setEmail} error={errors.messages.email} />
        <PasswordField
          current
          label={t("fields.password")}
          value={password}
          onValue={setPassword}
          error={errors.messages.password}
        />
        <div className="qm-auth__row">
          <Checkbox
            name="remember"
            label={t("fields.remember")}
            checked={remember}
            onCheckedChange={setRemember}
          />
          <Link to="/forgot-password" className="qm-auth__link">
            {t("login.forgot")}
          </Link>
        </div>
        <Button type="submit" variant="brand" fullWidth loading={busy} disabled={offline}>
          {t("login.submit")}
        </Button>
      </form>
      <p className="qm-auth__switch">
        {t("login.newHere")}{" "}
        <Link to="/register" search={search.redirect ? { redirect: search.redirect } : {}}>
          {t("login.create")}
        </Link>
      </p>
    </>
  );
}
