// Lays out a jar's stars away from the page, so a shelf of many full jars
// never holds the page while their piles settle.
import { layoutStars } from "../little-wins/model/layout";
import type { LayoutAnswer, LayoutAsk } from "./starLayouts";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<LayoutAsk>) => void) | null;
  postMessage: (answer: LayoutAnswer) => void;
};

scope.onmessage = (event) => {
  const { key, ids } = event.data;
  scope.postMessage({ key, stars: layoutStars(ids).stars });
};
