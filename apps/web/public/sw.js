/* global self */
// Quillmoor's service worker. It keeps no copies of its own: the app's data
// lives in the query cache and the outbox, and pages load from the network.
// It exists so a new version can announce itself and take over when asked.
self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "SKIP_WAITING") self.skipWaiting();
});
