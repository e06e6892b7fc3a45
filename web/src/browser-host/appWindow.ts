/**
 * The tab stands in for the desktop window: the page is laid out at the size the window would
 * take for each screen, centred in the tab (see browser-host.css). The size outlives a document
 * load, as the window's does, by living in the tab's session storage.
 */
export const windowSizes = {
  login: { width: 400, height: 650 },
  signin: { width: 400, height: 800 },
  home: { width: 700, height: 850 },
  play: { width: 809, height: 832 },
} as const;

export type SizedScreen = keyof typeof windowSizes;
type Size = { width: number; height: number };

const storageKey = "hexbuster-window-size";
const startSize: Size = windowSizes.login;

function storedSize(storage: Storage | null): Size {
  try {
    const size = JSON.parse(storage?.getItem(storageKey) ?? "null") as Size | null;
    if (size && Number.isInteger(size.width) && Number.isInteger(size.height)) return size;
  } catch {
    // A damaged entry is the start size.
  }
  return startSize;
}

export class AppWindow {
  constructor(
    private readonly root: HTMLElement,
    private readonly storage: Storage | null,
  ) {}

  /** Lays the document out at the size the previous document of the tab left. */
  restore(): void {
    this.root.setAttribute("data-browser-host", "");
    this.apply(storedSize(this.storage));
  }

  resize(screen: SizedScreen): void {
    const size = windowSizes[screen];
    this.apply(size);
    try {
      this.storage?.setItem(storageKey, JSON.stringify(size));
    } catch {
      // Without storage the size lasts as long as the document.
    }
  }

  private apply({ width, height }: Size): void {
    this.root.style.setProperty("--host-window-width", `${width}px`);
    this.root.style.setProperty("--host-window-height", `${height}px`);
  }
}
