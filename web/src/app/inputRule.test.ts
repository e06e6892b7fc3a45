import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { applyInputRule, blocksDefault } from "./inputRule";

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
    ["Shift+Tab", { key: "Tab", ctrlKey: false, shiftKey: true }, false],
    ["Ctrl+Tab", { key: "Tab", ctrlKey: true, shiftKey: false }, true],
    ["Ctrl+Shift+Tab", { key: "Tab", ctrlKey: true, shiftKey: true }, true],
    ["a click with Ctrl", { ctrlKey: true, shiftKey: false }, true],
    ["a click with Shift", { ctrlKey: false, shiftKey: true }, true],
    ["a plain click", { ctrlKey: false, shiftKey: false }, false],
  ])("%s → blocked: %s", (_case, event, blocked) => {
    expect(blocksDefault(event)).toBe(blocked);
  });
});

describe("the input rule on a document, by where the key lands", () => {
  beforeAll(() => applyInputRule(document));
  afterEach(() => document.body.replaceChildren());

  const place = (html: string): Element => {
    document.body.innerHTML = html;
    return document.querySelector("[data-target]")!;
  };
  const textInput = '<input data-target type="text">';
  const shift = { shiftKey: true };
  const altGr = { ctrlKey: true, altKey: true, modifierAltGraph: true };

  it.each([
    ["Shift+A in a text field", false, textInput, { key: "A", ...shift }],
    [
      "Shift+2 (@) in an e-mail field",
      false,
      '<input data-target type="email">',
      { key: "@", ...shift },
    ],
    [
      "Shift+S in a password field",
      false,
      '<input data-target type="password">',
      { key: "S", ...shift },
    ],
    ["Shift+A in a text area", false, "<textarea data-target></textarea>", { key: "A", ...shift }],
    [
      "Shift+A in editable content",
      false,
      '<div contenteditable="true"><p data-target>text</p></div>',
      { key: "A", ...shift },
    ],
    [
      "Shift+A in a part of editable content marked not editable",
      true,
      '<div contenteditable="true"><p contenteditable="false" data-target>text</p></div>',
      { key: "A", ...shift },
    ],
    [
      "Shift+Space on a checkbox",
      true,
      '<input data-target type="checkbox">',
      { key: " ", ...shift },
    ],
    [
      "Shift+Space on the game's canvas",
      true,
      "<canvas data-target></canvas>",
      { key: " ", ...shift },
    ],
    [
      "AltGr+Q (@) in an e-mail field",
      false,
      '<input data-target type="email">',
      { key: "@", ...altGr },
    ],
    ["Ctrl+Alt+R in a text field", true, textInput, { key: "r", ctrlKey: true, altKey: true }],
    ["Ctrl+Shift+I in a text field", true, textInput, { key: "I", ctrlKey: true, ...shift }],
    ["Ctrl+R in a text field", true, textInput, { key: "r", ctrlKey: true }],
    ["Shift+F5 in a text field", true, textInput, { key: "F5", ...shift }],
    ["Ctrl+V in a text field", false, textInput, { key: "v", ctrlKey: true }],
  ])("%s → blocked: %s", (_case, blocked, html, init) => {
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    place(html).dispatchEvent(event);
    expect(event.defaultPrevented).toBe(blocked);
  });

  it.each([
    ["Shift", { shiftKey: true }],
    ["Ctrl", { ctrlKey: true }],
  ])("keeps the default of a click with %s held, even on a field", (_case, init) => {
    const click = new MouseEvent("click", { ...init, bubbles: true, cancelable: true });
    place(textInput).dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
  });

  it("lets every key reach the page's own listeners, blocked or not", () => {
    const canvas = place("<canvas data-target></canvas>");
    const seen: string[] = [];
    canvas.addEventListener("keydown", (event) => seen.push((event as KeyboardEvent).key));
    for (const key of [" ", "F5", "r"])
      canvas.dispatchEvent(
        new KeyboardEvent("keydown", { key, shiftKey: true, bubbles: true, cancelable: true }),
      );
    expect(seen).toEqual([" ", "F5", "r"]);
  });

  it("shows no context menu", () => {
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    place(textInput).dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(true);
  });
});
