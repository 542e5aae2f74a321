// The browser edition's service worker switch. The desktop shell serves the
// app itself and removes service workers, so this runs in browsers only.
export function registerServiceWorker(onUpdateWaiting: (activate: () => void) => void): void {
  if (typeof navigator === "undefined" || !("serviceWorker" in navigator)) return;
  const container = navigator.serviceWorker;
  let reloading = false;
  container.addEventListener("controllerchange", () => {
    if (reloading) return;
    reloading = true;
    window.location.reload();
  });
  const offer = (worker: ServiceWorker) =>
    onUpdateWaiting(() => worker.postMessage({ type: "SKIP_WAITING" }));
  container
    .register("/sw.js", { scope: "/" })
    .then((registration) => {
      if (registration.waiting && container.controller) offer(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const installing = registration.installing;
        installing?.addEventListener("statechange", () => {
          if (installing.state === "installed" && container.controller) offer(installing);
        });
      });
    })
    .catch(() => undefined);
}
