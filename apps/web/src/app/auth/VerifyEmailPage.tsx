import { Button, FormAlert } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { Link, useSearch } from "@tanstack/react-router";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { accountQueryKey, useAccountQuery } from "../../core/session/account";
import { useDocumentTitle, useOffline, useResendVerification } from "../hooks";
import type { VerifySearch } from "../search";
import { AuthHeading, OfflineNotice } from "./AuthFrame";
import { OpenInApp } from "./OpenInApp";

function EmailChange(props: { status: string; signedIn: boolean }) {
  const { t } = useTranslation("auth");
  const { status, signedIn } = props;
  const title =
    status === "email-changed"
      ? t("verify.emailChanged")
      : status === "email-change-expired"
        ? t("verify.expired")
        : t("verify.invalid");
  const text =
    status === "email-changed"
      ? t("verify.emailChangedText")
      : status === "email-change-expired"
        ? t("verify.emailChangeExpiredText")
        : status === "email-change-taken"
          ? t("verify.emailChangeTakenText")
          : t("verify.emailChangeInvalidText");
  useDocumentTitle(title);
  return (
    <>
      <AuthHeading eyebrow={t("verify.changeEyebrow")} title={title} lead={text} />
      <Button asChild variant="brand" fullWidth>
        {signedIn ? (
          <Link to="/settings/account">{t("verify.accountSettings")}</Link>
        ) : (
          <Link to="/login">{t("verify.signIn")}</Link>
        )}
      </Button>
    </>
  );
}

export function VerifyEmailPage() {
  const { t } = useTranslation("auth");
  const search: VerifySearch = useSearch({ strict: false });
  const account = useAccountQuery().data ?? null;
  const offline = useOffline();
  const resend = useResendVerification();
  const status = search.status;
  const queryClient = useQueryClient();

  // The link changed the account at the service; the cached record is behind.
  useEffect(() => {
    if (status) void queryClient.invalidateQueries({ queryKey: accountQueryKey });
  }, [status, queryClient]);

  const confirmed =
    status === "verified" || status === "already-verified" || account?.email_verified === true;
  const title = confirmed
    ? t("verify.confirmed")
    : status === "expired"
      ? t("verify.expired")
      : status === "invalid"
        ? t("verify.invalid")
        : t("verify.checkInbox");
  useDocumentTitle(title);

  if (status?.startsWith("email-change")) {
    return <EmailChange status={status} signedIn={account !== null} />;
  }

  if (confirmed) {
    return (
      <>
        <AuthHeading eyebrow={t("verify.eyebrow")} title={title} lead={t("verify.confirmedText")} />
        <Button asChild variant="brand" fullWidth>
          {account ? (
            <Link to="/">{t("verify.continueDashboard")}</Link>
          ) : (
            <Link to="/login">{t("verify.signIn")}</Link>
          )}
        </Button>
        <OpenInApp />
      </>
    );
  }

  const lead =
    status === "expired"
      ? t("verify.expiredText")
      : status === "invalid"
        ? t("verify.invalidText")
        : account
          ? t("verify.checkInboxText", { email: account.email })
          : t("verify.checkInboxSignedOut");
  return (
    <>
      <AuthHeading eyebrow={t("verify.eyebrow")} title={title} lead={lead} />
      <p className="qm-auth__hint">{t("verify.hint")}</p>
      {account ? (
        <>
          <OfflineNotice text={t("offline.generic")} />
          {resend.error && <FormAlert>{resend.error}</FormAlert>}
          {resend.sent && <FormAlert tone="success">{t("verify.sent")}</FormAlert>}
          <Button
            variant="brand"
            fullWidth
            loading={resend.busy}
            disabled={offline || resend.secondsLeft > 0}
            onClick={() => void resend.send()}
          >
            {resend.secondsLeft > 0
              ? t("verify.sendAgainIn", { seconds: resend.secondsLeft })
              : t("verify.send")}
          </Button>
          <Button asChild variant="quiet" fullWidth>
            <Link to="/">{t("verify.continue")}</Link>
          </Button>
          <p className="qm-auth__switch">
            {t("verify.wrongAddress")} <Link to="/settings/account">{t("verify.changeEmail")}</Link>
          </p>
        </>
      ) : (
        <p className="qm-auth__switch">
          <Link to="/login">{t("verify.signIn")}</Link>
        </p>
      )}
      <OpenInApp />
    </>
  );
}
