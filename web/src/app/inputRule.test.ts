import { describe, expect, it } from "vitest";
import { blocksDefault } from "./inputRule";

describe("the input rule", () => {
  it.each([
    ["F5", { key: "F5", ctrlKey: false, shiftKey: false }, true],
    ["F12", { key: "F12", ctrlKey: false, shiftKey: false }, true],
    ["Ctrl+R", { key: "r", ctrlKey: true, shiftKey: false }, true],
    ["Ctrl+P", { key: "p", ctrlKey: true, shiftKey: false }, true],
    ["Ctrl+C", { key: "c", ctrlKey: true, shiftKey: false }, false],
    ["Ctrl+A", { key: "a", ctrlKey: true, shiftKey: false }, false],
    ["Ctrl+V", { key: "v", ctrlKey: true, shiftKey: false }, false],
    ["Ctrl+Shift+C", { key: "C", ctrlKey: true, shiftKey: true }, false],
    ["Shift+a (a capital letter)", { key: "A", ctrlKey: false, shiftKey: true }, true],
    ["a plain letter", { key: "a", ctrlKey: false, shiftKey: false }, false],
    ["Enter", { key: "Enter", ctrlKey: false, shiftKey: false }, false],
    ["a click with Ctrl", { ctrlKey: true, shiftKey: false }, true],
    ["a click with Shift", { ctrlKey: false, shiftKey: true }, true],
    ["a plain click", { ctrlKey: false, shiftKey: false }, false],
  ])("%s → blocked: %s", (_case, event, blocked) => {
    expect(blocksDefault(event)).toBe(blocked);
  });
});
