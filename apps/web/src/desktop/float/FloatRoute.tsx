// What every /float/… address shows: the tool's floating view behind the
// sign-in gate, or, for a tool not built yet, a calm note inside the frame.
import { EmptyState } from "@quillmoor/ui";
import { useQueryClient } from "@tanstack/react-query";
import { useLocation } from "@tanstack/react-router";
import {
  createElement,
  lazy,
  Suspense,
  useEffect,
  useMemo,
  type ComponentType,
  type ReactNode,
} from "react";
import { useTranslation } from "react-i18next";
import { Seedling } from "../../atmosphere/Atmosphere";
import { MeProvider, useAccountQuery } from "../../core/session/account";
import { toolDeclarations } from "../../tools";
import type { LazyPage } from "../../tools/declaration";
import { FloatFrame, FloatMessage, FloatSpinner } from "./FloatFrame";
import { revealWindow } from "./reveal";

export interface FloatTarget {
  kind: string;
  /** The tool the window belongs to, for the gate's words and the page's title. */
  gate: "study" | "wins" | "todo" | "pocket" | "other" | "none";
  pageKey: string;
  page?: LazyPage;
}

const gateOfTool: Record<string, FloatTarget["gate"]> = {
  "study-desk": "study",
  "little-wins": "wins",
  todo: "todo",
  pocket: "pocket",
};

// One lazy component per declared view, made once when the module loads.
const floatPages = new Map<string, ComponentType>(
  toolDeclarations.flatMap((tool) =>
    (tool.floats ?? []).flatMap((view) =>
      view.page ? [[view.path.replace(/^\//, ""), lazy(view.page)] as const] : [],
    ),
  ),
);

/** The view an address below /float names, from the tools' declarations. */
export function floatTargetOf(pathname: string): FloatTarget | null {
  const kind = pathname.replace(/^\/float\/?/, "").split("/")[0] ?? "";
  if (kind === "") return null;
  if (kind === "notice") return { kind, gate: "none", pageKey: "fallback" };
  for (const tool of toolDeclarations) {
    const view = tool.floats?.find((candidate) => candidate.path === `/${kind}`);
    if (view) {
      return {
        kind,
        gate: gateOfTool[tool.id] ?? "other",
        pageKey: tool.page.key,
        ...(view.page ? { page: view.page } : {}),
      };
    }
  }
  return null;
}

/** Waits for the account; without one, says where to sign in. Reveals the window either way. */
export function FloatGate(props: { gate: FloatTarget["gate"]; children: ReactNode }) {
  const { t } = useTranslation("common");
  const queryClient = useQueryClient();
  const account = useAccountQuery();
  const settled = !account.isPending;
  useEffect(() => {
    if (settled) void revealWindow(queryClient);
  }, [settled, queryClient]);
  if (!settled) return <FloatSpinner />;
  if (!account.data) {
    return (
      <FloatMessage>
        <p>{t(`float.signIn.${props.gate}`)}</p>
      </FloatMessage>
    );
  }
  return <MeProvider value={account.data}>{props.children}</MeProvider>;
}

export function FloatComingSoon(props: { pageKey: string }) {
  const { t } = useTranslation("common");
  const title = t(`bar.pages.${props.pageKey}.title`);
  return (
    <FloatFrame title={title}>
      <EmptyState
        eyebrow={t("comingSoon.eyebrow")}
        title={t("comingSoon.heading", { title })}
        description={t("float.comingSoon")}
        illustration={<Seedling size={64} />}
      />
    </FloatFrame>
  );
}

/** The reminder card's window: shown without taking the focus from what the person does. */
function NoticeWindow() {
  const queryClient = useQueryClient();
  useEffect(() => void revealWindow(queryClient, false), [queryClient]);
  return <FloatComingSoon pageKey="fallback" />;
}

export function FloatRoute() {
  const { pathname } = useLocation();
  const target = useMemo(() => floatTargetOf(pathname), [pathname]);
  if (!target) return null;
  if (target.gate === "none") return <NoticeWindow />;
  return (
    <FloatGate gate={target.gate}>
      {target.page ? (
        <Suspense fallback={<FloatSpinner />}>
          <DeclaredPage kind={target.kind} />
        </Suspense>
      ) : (
        <FloatComingSoon pageKey={target.pageKey} />
      )}
    </FloatGate>
  );
}

function DeclaredPage(props: { kind: string }) {
  const page = floatPages.get(props.kind);
  return page ? createElement(page) : null;
}
