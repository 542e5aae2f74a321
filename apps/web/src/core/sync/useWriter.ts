import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { describeRefusal } from "../api/describeError";
import { submitMutation } from "./sync";
import { createWriter, type WriteNotice, type Writer } from "./write";

/** The page's writer over its query cache, its outbox and its order of writes. */
export function useWriter(notify: (notice: WriteNotice) => void): Writer {
  const queryClient = useQueryClient();
  return useMemo(
    () =>
      createWriter({
        queryClient,
        submit: submitMutation,
        notify,
        describe: (error) => describeRefusal(error),
      }),
    [queryClient, notify],
  );
}
