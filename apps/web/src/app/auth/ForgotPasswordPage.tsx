import { Button } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { api } from "../../core/api/api";
import { isApiError } from "../../core/api/errors";
import { useDocumentTitle, useOffline } from "../hooks";
import { AuthHeading, OfflineNotice } from "./AuthFrame";
import { EmailField, GeneralError, useFormErrors } from "./formKit";
import { checkEmail, collectProblems } from "./validation";

export function ForgotPasswordPage() {
  const { t } = useTranslation("auth");
  const offline = useOffline();
  const errors = useFormErrors(["email"] as const);
  const [email, setEmail] = useState("");
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  useDocumentTitle(sentTo ? t("forgot.sentTitle") : t("forgot.title"));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || offline) return;
    if (errors.showProblems(collectProblems({ email: checkEmail(email) }))) return;
    const address = email.trim();
    setBusy(true);
    try {
      await api.post("/auth/forgot-password", { email: address });
      setSentTo(address);
    } catch (error) {
      // An unknown address must look exactly like a known one.
      if (isApiError(error) && error.status === 422) setSentTo(address);
      else errors.showFailure(error, true);
    } finally {
      setBusy(false);
    }
  };

  if (sentTo !== null) {
    return (
      <>
        <AuthHeading
          eyebrow={t("forgot.eyebrow")}
          title={t("forgot.sentTitle")}
          lead={t("forgot.sentText", { email: sentTo })}
        />
        <Button variant="quiet" fullWidth onClick={() => setSentTo(null)}>
          {t("forgot.different")}
        </Button>
        <Button asChild variant="brand" fullWidth>
          <Link to="/login">{t("forgot.back")}</Link>
        </Button>
      </>
    );
  }

  return (
    <>
      <AuthHeading
        eyebrow={t("forgot.eyebrow")}
        title={t("forgot.title")}
        lead={t("forgot.lead")}
      />
      <OfflineNotice text={t("offline.generic")} />
      <form className="qm-auth__form" noValidate onSubmit={(event) => void submit(event)}>
        <GeneralError message={errors.general} />
        <EmailField value={email} onValue={setEmail} error={errors.messages.email} />
        <Button type="submit" variant="brand" fullWidth loading={busy} disabled={offline}>
          {t("forgot.submit")}
        </Button>
      </form>
      <p className="qm-auth__switch">
        <Link to="/login">{t("forgot.back")}</Link>
      </p>
    </>
  );
}
