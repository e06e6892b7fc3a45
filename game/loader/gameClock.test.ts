import { expect, it } from "vitest";
import { gameDeltaOf } from "./gameClock";

it.each([
  [16.7, 16.7],
  [0, 0],
  [250, 250],
  [250.1, 250],
  [4000, 250],
  [-5, 0],
  [Number.NaN, 0],
  [Number.POSITIVE_INFINITY, 0],
])("a frame %d ms after the one before runs %d ms of the game", (frame, game) => {
  expect(gameDeltaOf(frame)).toBe(game);
});
