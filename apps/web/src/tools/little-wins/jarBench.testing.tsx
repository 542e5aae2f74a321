// What the jar benchmark runs in a real browser: a full jar's layout from
// scratch, and the jar picture drawn from a layout already made.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import { ThemeProvider } from "../../appearance/ThemeProvider";
import { JarPicture } from "./components/JarPicture";
import { cachedLayout, clearLayoutCache, layoutStars } from "./model/layout";

const ids = (run: number) =>
  Array.from(
    { length: 30 },
    (_, i) => `0193${String(run).padStart(4, "0")}-${i}-7abc-8def-5a5a5a5a5a5a`,
  );

/** Milliseconds for each of `runs` layouts of thirty new ids. */
export function timeLayouts(runs: number): number[] {
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const list = ids(run);
    const start = performance.now();
    layoutStars(list);
    times.push(performance.now() - start);
  }
  return times;
}

/** Milliseconds for each of `runs` drawings of a full jar whose layout is cached. */
export function timeDrawings(runs: number): number[] {
  clearLayoutCache();
  const host = document.createElement("div");
  host.style.width = "320px";
  document.body.append(host);
  const root = createRoot(host);
  const times: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const list = ids(run);
    cachedLayout(list);
    const start = performance.now();
    flushSync(() =>
      root.render(
        createElement(ThemeProvider, null, createElement(JarPicture, { ids: list, label: "jar" })),
      ),
    );
    // Reading the size makes the browser lay the picture out before the clock stops.
    host.getBoundingClientRect();
    times.push(performance.now() - start);
  }
  root.unmount();
  host.remove();
  return times;
}
