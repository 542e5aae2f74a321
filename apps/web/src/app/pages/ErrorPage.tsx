import { Button, ErrorState } from "@quillmoor/ui";
import type { ErrorComponentProps } from "@tanstack/react-router";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { describeError } from "../../core/api/describeError";
import { isApiError } from "../../core/api/errors";
import { useDocumentTitle } from "../hooks";
import { reportError } from "../report";

export function ErrorPage(props: ErrorComponentProps) {
  const { t } = useTranslation("common");
  const { error, reset } = props;
  const apiError = isApiError(error) ? error : null;
  useDocumentTitle(t("errorPage.title"));
  useEffect(() => {
    if (!(apiError && apiError.code === "network_error")) reportError(error, { boundary: "root" });
  }, [error, apiError]);
  return (
    <div className="qm-standalone" id="main" tabIndex={-1}>
      <ErrorState
        level={1}
        title={t("errorPage.title")}
        description={apiError ? describeError(apiError) : t("errorPage.text")}
        reference={apiError ? t("errorPage.reference", { code: apiError.code }) : undefined}
        action={
          <div className="qm-standalone__actions">
            <Button variant="brand" onClick={reset}>
              {t("errorPage.retry")}
            </Button>
            <Button variant="quiet" onClick={() => window.location.assign("/")}>
              {t("errorPage.back")}
            </Button>
          </div>
        }
      />
    </div>
  );
}
