import { expect, it } from "vitest";
import { flake, flakes } from "./look";

it.each([
  [3, { left: 11, size: 3, duration: 23, delay: -9, drift: 12 }],
  [13, { left: 81, size: 5, duration: 21, delay: -19, drift: 12 }],
  [41, { left: 17, size: 5, duration: 21, delay: -23, drift: -12 }],
])("snow flake %i sits, falls and drifts by its number", (i, expected) => {
  expect(flake(i)).toEqual(expected);
  expect(flakes()[i]).toEqual(expected);
});
