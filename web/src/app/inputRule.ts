export interface InputEventLike {
  key?: string;
  ctrlKey: boolean;
  shiftKey: boolean;
}

const functionKeys = new Set(Array.from({ length: 12 }, (_, i) => `F${i + 1}`));
const clipboardKeys = new Set(["C", "c", "A", "a", "V", "v"]);

/**
 * Whether the browser's own action for a key press or click is kept from the user: the function
 * keys, and anything with Ctrl or Shift held except copy, select-all and paste.
 */
export function blocksDefault(event: InputEventLike): boolean {
  if (event.key !== undefined && functionKeys.has(event.key)) return true;
  if (!event.ctrlKey && !event.shiftKey) return false;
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
 * get every event.
 */
export function applyInputRule(document: Document): void {
  document.documentElement.style.overflow = "hidden";
  document.body.style.overflow = "hidden";
  document.oncontextmenu = suppressContextMenu;
  document.onkeydown = suppressBrowserInput;
  document.onclick = suppressBrowserInput;
}
