import { Button, EmptyState } from "@quillmoor/ui";
import { Link } from "@tanstack/react-router";
import { MailCheck } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { isConfirmed, useMe } from "../core/session/account";

/** Tools that keep data worth protecting open only to a confirmed address. */
export function ConfirmedEmailGate(props: { children: ReactNode }) {
  const { t } = useTranslation("common");
  const me = useMe();
  if (isConfirmed(me)) return <>{props.children}</>;
  return (
    <EmptyState
      illustration={<MailCheck size={40} aria-hidden="true" />}
      title={t("gate.title")}
      description={t("gate.text", { email: me.email })}
      actions={
        <Button asChild variant="brand">
          <Link to="/verify-email">{t("gate.button")}</Link>
        </Button>
      }
    />
  );
}
