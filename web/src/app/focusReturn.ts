// Leaving for the play page loads a new document, so the control that left is gone when the app
// comes back. It is remembered by name in the tab's storage, and the same control in the new
// document takes the focus back once, as it would have kept it within one document.
const storageKey = "hexbuster.focusReturn";

function tabStorage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** Notes that the control named `control` (the path it opens) is leaving the document. */
export function rememberFocusReturn(control: string): void {
  try {
    tabStorage()?.setItem(storageKey, control);
  } catch {
    // Storage full or refused: coming back, the focus starts at the top as on any page.
  }
}

/** Whether the control named `control` left the previous document; answers true once. */
export function takeFocusReturn(control: string): boolean {
  const storage = tabStorage();
  try {
    if (storage?.getItem(storageKey) !== control) return false;
    storage.removeItem(storageKey);
    return true;
  } catch {
    return false;
  }
}
