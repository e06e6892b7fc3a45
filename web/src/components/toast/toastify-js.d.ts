// The toast component ships without types; this is the part of its interface the page uses.
declare module "toastify-js" {
  interface ToastOptions {
    node?: Node;
    text?: string;
    duration?: number;
    gravity?: "top" | "bottom";
    position?: "left" | "center" | "right";
    style?: Partial<CSSStyleDeclaration>;
  }
  export default function Toastify(options: ToastOptions): { showToast(): void };
}
