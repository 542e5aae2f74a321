import type { QueryClient } from "@tanstack/react-query";
import {
  createRootRouteWithContext,
  createRoute,
  createRouter,
  lazyRouteComponent,
  type AnyRoute,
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
import { tools } from "../tools";
import type { FloatView, ToolRoute } from "../tools/declaration";
import {
  loginSearch,
  parseSearchText,
  privacySearch,
  registerSearch,
  resetSearch,
  stringifySearchText,
  verifySearch,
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
const accountRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/account",
  component: lazyRouteComponent(() => import("../account/AccountPage"), "AccountPage"),
});
const privacyRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/privacy",
  validateSearch: privacySearch,
  component: lazyRouteComponent(() => import("../account/PrivacyPage"), "PrivacyPage"),
});
const supportRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/support",
  component: lazyRouteComponent(() => import("../account/SupportPage"), "SupportPage"),
});
const aboutRoute = createRoute({
  getParentRoute: () => appRoute,
  path: "/about",
  component: lazyRouteComponent(() => import("../account/AboutPage"), "AboutPage"),
});
const appearanceRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/appearance",
  component: lazyRouteComponent(() => import("./pages/AppearancePage"), "AppearancePage"),
});

const desktopSettingsRoute = createRoute({
  getParentRoute: () => settingsRoute,
  path: "/desktop",
  component: lazyRouteComponent(
    () => import("../desktop/DesktopSettingsPage"),
    "DesktopSettingsPage",
  ),
});

type AnyParent = typeof appRoute;

/** A tool's route and the routes below it, as its declaration describes them. */
function toolRoute(parent: () => AnyParent, declared: ToolRoute): AnyRoute {
  const children = "children" in declared ? (declared.children ?? []) : [];
  const route = createRoute({
    getParentRoute: parent,
    path: declared.path,
    component: declared.page
      ? lazyRouteComponent(declared.page)
      : children.length > 0
        ? Outlet
        : comingSoon,
    ...(declared.search ? { validateSearch: declared.search } : {}),
  }) as unknown as AnyRoute;
  if (children.length === 0) return route;
  return route.addChildren(
    children.map((child) => toolRoute(() => route as unknown as AnyParent, child)),
  ) as AnyRoute;
}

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
// Every floating view goes through one gate and frame; the view a tool
// declares is loaded inside it.
const floatPage = lazyRouteComponent(() => import("../desktop/float/FloatRoute"), "FloatRoute");
const floatChild = (path: string, validateSearch?: (raw: RawSearch) => object) =>
  createRoute({
    getParentRoute: () => floatRoute,
    path,
    component: floatPage,
    ...(validateSearch ? { validateSearch } : {}),
  });

const routeTree = rootRoute.addChildren([
  appRoute.addChildren([
    page("/"),
    aboutRoute,
    supportRoute,
    settingsRoute.addChildren([
      settingsIndexRoute,
      accountRoute,
      appearanceRoute,
      desktopSettingsRoute,
      settingsChild("/notifications"),
      privacyRoute,
    ]),
    ...tools.flatMap((tool) => tool.routes.map((route) => toolRoute(() => appRoute, route))),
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
    floatChild("/notice"),
    ...tools.flatMap((tool) =>
      ("floats" in tool ? tool.floats : []).map((view: FloatView) =>
        floatChild(view.path, view.search),
      ),
    ),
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
