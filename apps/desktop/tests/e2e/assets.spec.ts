import { expect, test } from "@playwright/test";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { fixtureProgram, fixtureWebApp, freshHome, startShell, type RunningShell } from "./shell";

let shell: RunningShell | undefined;

test.afterEach(async () => {
  await shell?.stop();
  shell = undefined;
});

test("a bundled app's module scripts, preloads, style sheets, fonts and images load from the store", async () => {
  shell = await startShell(freshHome(), [fixtureWebApp], fixtureProgram);
  const page = await shell.page("main");

  // The entry, its preloaded chunk and two dynamic imports sharing a chunk.
  expect(await page.evaluate(() => window.fixture)).toEqual({
    entry: "vendor-chunk",
    lazy: "lazy:shared-chunk",
    other: "other:shared-chunk",
  });
  expect(await page.evaluate(() => window.evalRan)).toBe(false);
  const loaded = await page.evaluate(async () => {
    const picture = document.getElementById("picture") as HTMLImageElement;
    await picture.decode();
    const faces = await document.fonts.load("16px 'Geist Variable'", "Quillmoor");
    return {
      bodyMargin: getComputedStyle(document.body).marginTop,
      lazyPadding: getComputedStyle(document.getElementById("app") as HTMLElement).paddingLeft,
      pictureWidth: picture.naturalWidth,
      fontFaces: faces.length,
      preload: document.querySelector<HTMLLinkElement>('link[rel="modulepreload"]')?.href ?? "",
      loadedFonts: [...document.fonts].filter((face) => face.status === "loaded").length,
      hashes: (
        document
          .querySelector('meta[http-equiv="Content-Security-Policy"]')
          ?.getAttribute("content")
          ?.match(/'sha256-[^']+'/g) ?? []
      ).length,
    };
  });
  expect(loaded).toMatchObject({
    bodyMargin: "7px",
    lazyPadding: "13px",
    pictureWidth: 24,
    fontFaces: 1,
  });
  expect(loaded.preload).toMatch(/^app:\/\/quillmoor\/assets\/vendor-[\w-]+\.js$/);
  expect(loaded.loadedFonts).toBeGreaterThan(0);
  // Every script of the build has exactly its one hash in the policy (and all
  // five ran: the entry, the preloaded chunk, two lazy chunks and their shared one).
  const scripts = readdirSync(join(fixtureWebApp, "assets")).filter((name) => name.endsWith(".js"));
  expect(scripts).toHaveLength(5);
  expect(loaded.hashes).toBe(scripts.length);
});
