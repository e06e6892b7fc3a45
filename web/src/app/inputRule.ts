export interface InputEventLike {
  key?: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  target?: EventTarget | null;
  getModifierState?(key: string): boolean;
}

const functionKeys = new Set(Array.from({ length: 12 }, (_, i) => `F${i + 1}`));
const clipboardKeys = new Set(["C", "c", "A", "a", "V", "v"]);
const textInputTypes = new Set(["text", "search", "email", "url", "tel", "password", "number"]);

/** Whether typing into `target` puts characters into a field: text inputs, text areas, editable content. */
export function isEditable(target: EventTarget | null | undefined): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLInputElement) return textInputTypes.has(target.type);
  if (target instanceof HTMLTextAreaElement) return true;
  // The nearest element that says whether it is editable decides, as it does for the browser.
  const marked = target.closest("[contenteditable]");
  return marked !== null && marked.getAttribute("contenteditable") !== "false";
}

/**
 * A character typed into a field: Shift gives capitals and symbols such as "@", and AltGr (which
 * some systems report as Ctrl+Alt) gives "@" on many keyboard layouts.
 */
function typesIntoField(event: InputEventLike): boolean {
  if (event.key === undefined || !isEditable(event.target)) return false;
  if (event.getModifierState?.("AltGraph")) return true;
  return event.shiftKey && !event.ctrlKey;
}

/** Shift+Tab: the focus moving back, which keyboard users need as much as Tab. */
const movesFocusBack = (event: InputEventLike) =>
  event.key === "Tab" && event.shiftKey && !event.ctrlKey;

/**
 * Whether the browser's own action for a key press or click is kept from the user: the function
 * keys, and anything with Ctrl or Shift held except copy, select-all and paste, Shift+Tab and what
 * is typed into a field.
 */
export function blocksDefault(event: InputEventLike): boolean {
  if (event.key !== undefined && functionKeys.has(event.key)) return true;
  if (!event.ctrlKey && !event.shiftKey) return false;
  if (typesIntoField(event) || movesFocusBack(event)) return false;
  return !(event.ctrlKey && event.key !== undefined && clipboardKeys.has(event.key));
}

function suppressBrowserInput(event: KeyboardEvent | MouseEvent): void {
  if (blocksDefault(event as InputEventLike)) event.preventDefault();
}

function suppressContextMenu(event: MouseEvent): void {
  event.preventDefault();
}

/**
 * Makes the document behave like an application window rather than a browser tab. Handlers are set
 * as properties, so applying the rule again replaces rather than stacks them; other listeners still
 * get every event. The play page applies the same rule to its own document.
 */
export function applyInputRule(document: Document): void {
  document.documentElement.style.overflow = "hidden";
  document.body.style.overflow = "hidden";
  document.oncontextmenu = suppressContextMenu;
  document.onkeydown = suppressBrowserInput;
  document.onclick = suppressBrowserInput;
}
