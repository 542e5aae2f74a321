import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { changeProfile, type ProfileChange } from "../core/session/account";
import { showToast } from "./toasts";

/** Saves a change to the account, reverting and saying so when it fails. */
export function useProfileChange(): (change: ProfileChange) => Promise<void> {
  const queryClient = useQueryClient();
  const { t } = useTranslation("common");
  return useCallback(
    (change: ProfileChange) =>
      changeProfile(queryClient, change, {
        label: t("profileChange.label"),
        failureTitle: t("profileChange.failed"),
        showToast,
      }),
    [queryClient, t],
  );
}
