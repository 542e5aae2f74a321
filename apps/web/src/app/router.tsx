import type { QueryClient } from "@tanstack/react-query";
import {
  createRootRouteWithContext,
  createRoute,
  createRouter,
  lazyRouteComponent,
  Outlet,
  redirect,
} from "@tanstack/react-router";
import type { Me } from "../core/session/account";
import { readAccount } from "../core/session/account";
import { sanitizeRedirect } from "../core/session/redirect";
import { emailLinkStatus } from "./emailLinks";
import { ErrorPage } from "./pages/ErrorPage";
import { NotFoundPage } from "./pages/NotFoundPage";
import { RouteAnnouncer } from "./RouteAnnouncer";
import {
  cornellSearch,
  giftsSearch,
  habitSearch,
  loginSearch,
  parseSearchText,
  plannerSearch,
  privacySearch,
  registerSearch,
  resetSearch,
  stringifySearchText,
  topicSearch,
  transactionsSearch,
  verifySearch,
  winsSearch,
  type RawSearch,
} from "./search";

export interface RouterContext {
  queryClient: QueryClient;
}

const comingSoon = lazyRouteComponent(() => import("./pages/ComingSoonPage"), "ComingSoonPage");

function RootLayout() {
  return (
    <>
      <Outlet />
      <RouteAnnouncer />
    </>
  );
}

const rootRoute = createRootRouteWithContext<RouterContext>()({
  beforeLoad: ({ location }) => {
    if (location.pathname !== "/") return;
    const status = emailLinkStatus(location.search as RawSearch);
    if (status) throw redirect({ to: "/verify-email", search: { status }, replace: true });
  },
  component: RootLayout,
  notFoundComponent: NotFoundPage,
  errorComponent: ErrorPage,
});

// Signed-in group: every page below needs an account.
const appRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: "_app",
  beforeLoad: async ({ context, location }): Promise<{ me: Me }> => {
    const me = await readAccount(context.queryClient);
    if (!me) {
      const target = sanitizeRedirect(location.href, "");
      throw redirect({
        to: "/login",
        search: target === "" || target === "/" ? {} : { redirect: target },
      });
    }
    return { me };
  },
  component: lazyRouteComponent(() => import("./AppShell"), "AppShell"),
});

function page(path: string, validateSearch?: (raw: RawSearch) => object) {
  return createRoute({
    getParentRoute: () => appRoute,
    path,
    component: comingSoon,
    ...(validateSearch ? { validateSearch } : {}),
  });
}

const settingsRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/settings",
  component: lazyRouteComponent(() => import("./pages/SettingsFrame"), "SettingsFrame"),
});
const settingsIndexRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/",
  beforeLoad: () => {
    throw redirect({ to: "/settings/account", replace: true });
  },
});
const settingsChild = (path: string, validateSearch?: (raw: RawSearch) => object) =>
  createRoute({
    getParentRoute: () => settingsRoute,
    path,
    component: comingSoon,
    ...(validateSearch ? { validateSearch } : {}),
  });
const appearanceRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/appearance",
  component: lazyRouteComponent(() => import("./pages/AppearancePage"), "AppearancePage"),
});

const plannerRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/tools/budget-planner",
  validateSearch: plannerSearch,
  component: Outlet,
});
const plannerChild = (path: string, validateSearch?: (raw: RawSearch) => object) =>
  createRoute({
    getParentRoute: () => plannerRoute,
    path,
    component: comingSoon,
    ...(validateSearch ? { validateSearch } : {}),
  });

const studyDeskRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/tools/study-desk",
  component: Outlet,
});
const studyDeskChild = (path: string) =>
  createRoute({ getParentRoute: () => studyDeskRoute, path, component: comingSoon });

const giftsRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/tools/gifts",
  component: Outlet,
});

// Signed-out group, in the quill world.
const authRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: "_auth",
  component: lazyRouteComponent(() => import("./auth/AuthFrame"), "AuthFrame"),
});

const loginRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/login",
  validateSearch: loginSearch,
  beforeLoad: async ({ context, search }) => {
    if (await readAccount(context.queryClient)) {
      throw redirect({ href: sanitizeRedirect(search.redirect), replace: true });
    }
  },
  component: lazyRouteComponent(() => import("./auth/LoginPage"), "LoginPage"),
});
const registerRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/register",
  validateSearch: registerSearch,
  beforeLoad: async ({ context, search }) => {
    if (await readAccount(context.queryClient)) {
      throw redirect({ href: sanitizeRedirect(search.redirect), replace: true });
    }
  },
  component: lazyRouteComponent(() => import("./auth/RegisterPage"), "RegisterPage"),
});
const forgotRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/forgot-password",
  beforeLoad: async ({ context }) => {
    if (await readAccount(context.queryClient)) {
      throw redirect({ to: "/settings/account", replace: true });
    }
  },
  component: lazyRouteComponent(() => import("./auth/ForgotPasswordPage"), "ForgotPasswordPage"),
});
const resetRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/reset-password",
  validateSearch: resetSearch,
  component: lazyRouteComponent(() => import("./auth/ResetPasswordPage"), "ResetPasswordPage"),
});
const verifyRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/verify-email",
  validateSearch: verifySearch,
  component: lazyRouteComponent(() => import("./auth/VerifyEmailPage"), "VerifyEmailPage"),
});
const goodbyeRoute = createRoute({
  getParentRoute: () => authRoute,
  path: "/goodbye",
  beforeLoad: async ({ context }) => {
    if (await readAccount(context.queryClient)) throw redirect({ to: "/", replace: true });
  },
  component: lazyRouteComponent(() => import("./auth/GoodbyePage"), "GoodbyePage"),
});

// Floating windows: their own small frame, routed by the window's label at start.
const floatRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: "/float",
  component: Outlet,
});
const floatChild = (path: string, validateSearch?: (raw: RawSearch) => object) =>
  createRoute({
    getParentRoute: () => floatRoute,
    path,
    component: comingSoon,
    ...(validateSearch ? { validateSearch } : {}),
  });

const routeTree = rootRoute.addChildren([
  appRoute.addChildren([
    page("/"),
    page("/about"),
    page("/pocket"),
    page("/support"),
    settingsRoute.addChildren([
      settingsIndexRoute,
      settingsChild("/account"),
      appearanceRoute,
      settingsChild("/desktop"),
      settingsChild("/notifications"),
      settingsChild("/privacy", privacySearch),
    ]),
    plannerRoute.addChildren([
      plannerChild("/"),
      plannerChild("/budgets"),
      plannerChild("/categories"),
      plannerChild("/debts"),
      plannerChild("/insights"),
      plannerChild("/recurring"),
      plannerChild("/reports"),
      plannerChild("/savings"),
      plannerChild("/settings"),
      plannerChild("/transactions", transactionsSearch),
    ]),
    page("/tools/burn-it"),
    page("/tools/cornell-notes", cornellSearch),
    page("/tools/habit-tracker", habitSearch),
    page("/tools/little-wins", winsSearch),
    page("/tools/memory-shelf"),
    page("/tools/pomodoro-timer"),
    studyDeskRoute.addChildren([
      studyDeskChild("/"),
      studyDeskChild("/exams"),
      studyDeskChild("/areas/$areaId"),
      studyDeskChild("/topics/$topicId"),
    ]),
    page("/tools/study-log"),
    createRoute({
      getParentRoute: () => appRoute,
      path: "/tools/todo",
      component: lazyRouteComponent(() => import("../tools/todo/TodoPage"), "TodoPage"),
    }),
    giftsRoute.addChildren([
      createRoute({
        getParentRoute: () => giftsRoute,
        path: "/",
        validateSearch: giftsSearch,
        component: comingSoon,
      }),
      createRoute({
        getParentRoute: () => giftsRoute,
        path: "/people/$personId",
        component: comingSoon,
      }),
    ]),
  ]),
  authRoute.addChildren([
    loginRoute,
    registerRoute,
    forgotRoute,
    resetRoute,
    verifyRoute,
    goodbyeRoute,
  ]),
  floatRoute.addChildren([
    floatChild("/capture"),
    floatChild("/notes", topicSearch),
    floatChild("/notice"),
    floatChild("/pomodoro"),
    floatChild("/timer", topicSearch),
    floatChild("/todo"),
    floatChild("/wins"),
  ]),
]);

export function createAppRouter(queryClient: QueryClient) {
  return createRouter({
    routeTree,
    context: { queryClient },
    defaultPreload: "intent",
    defaultPreloadStaleTime: 0,
    scrollRestoration: true,
    parseSearch: parseSearchText,
    stringifySearch: stringifySearchText,
  });
}

export type AppRouter = ReturnType<typeof createAppRouter>;

declare module "@tanstack/react-router" {
  interface Register {
    router: AppRouter;
  }
}
