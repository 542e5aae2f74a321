import { Button } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { useTranslation } from "react-i18next";
import { config } from "../../core/config";
import { useDocumentTitle } from "../hooks";
import { AuthHeading } from "./AuthFrame";

export function GoodbyePage() {
  const { t } = useTranslation("auth");
  useDocumentTitle(t("goodbye.title"));
  return (
    <>
      <AuthHeading
        eyebrow={t("goodbye.eyebrow")}
        title={t("goodbye.title")}
        lead={t("goodbye.text")}
      />
      <ul className="qm-auth__points">
        <li>{t("goodbye.pointSignedOut")}</li>
        <li>{t("goodbye.pointMail")}</li>
      </ul>
      <Button asChild variant="quiet" fullWidth>
        <a href={config.siteUrl || "/"}>{t("goodbye.website")}</a>
      </Button>
      <Button asChild variant="brand" fullWidth>
        <Link to="/register">{t("goodbye.again")}</Link>
      </Button>
      <p className="qm-auth__closing">{t("goodbye.closing")}</p>
    </>
  );
}
