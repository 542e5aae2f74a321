import { Button, Card, CardHeading } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { ChevronDown, Mail } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useDocumentTitle } from "../app/hooks";
import { config } from "../core/config";
import { useMe } from "../core/session/account";
import { useConnectionState, useOutboxSnapshot } from "../core/sync/useSync";
import { deviceTimeZone } from "../core/time/zones";
import { supportMailLink } from "./model/support";
import "./account.css";

/** Where people write to us. */
export const supportAddress = "support@quillmoor.app";

interface Question {
  question: string;
  answer: string;
}

export function SupportPage() {
  const { t } = useTranslation("support");
  const me = useMe();
  const state = useConnectionState();
  const snapshot = useOutboxSnapshot();
  useDocumentTitle(t("eyebrow"));
  const questions = t("questions.items", { returnObjects: true }) as Question[];
  const details = t("write.body", {
    version: config.version,
    timezone: deviceTimeZone(),
    status: t(`status.${state}`),
  });
  const facts: [string, string][] = [
    [t("app.version"), config.version],
    [t("app.account"), me.email],
    [t("app.timezone"), me.timezone.replaceAll("_", " ")],
    [t("app.waiting"), String(snapshot.pending + snapshot.failed.length)],
  ];

  return (
    <div className="qm-support">
      <header className="qm-page-intro">
        <p className="qm-eyebrow">{t("eyebrow")}</p>
        <h1 className="qm-page-intro__title">{t("title")}</h1>
        <p className="qm-page-intro__lead">{t("lead")}</p>
      </header>
      <Card rise={0}>
        <CardHeading title={t("questions.title")} />
        <div className="qm-support__questions">
          {questions.map((item) => (
            <details key={item.question} className="qm-support__question">
              <summary>
                <span>{item.question}</span>
                <ChevronDown size={18} aria-hidden="true" />
              </summary>
              <p>{item.answer}</p>
            </details>
          ))}
        </div>
      </Card>
      <Card rise={1}>
        <CardHeading title={t("write.title")} />
        <p className="qm-support__text">{t("write.text")}</p>
        <Button asChild>
          <a href={supportMailLink(supportAddress, t("write.subject"), details)}>
            <Mail size={16} aria-hidden="true" /> {t("write.button")}
          </a>
        </Button>
        <p className="qm-support__address">{supportAddress}</p>
      </Card>
      <Card rise={2}>
        <CardHeading title={t("app.title")} />
        <dl className="qm-support__facts">
          {facts.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
        <p className="qm-support__text">
          {t("app.yours")} <Link to="/settings/privacy">{t("app.privacyLink")}</Link>
        </p>
      </Card>
    </div>
  );
}
