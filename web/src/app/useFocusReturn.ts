import { useEffect, useRef } from "react";
import { takeFocusReturn } from "./focusReturn";

/** A ref for the control named `control`, focused when it is the one that left for the play page. */
export function useFocusReturn<T extends HTMLElement>(control: string) {
  const ref = useRef<T>(null);
  useEffect(() => {
    if (takeFocusReturn(control)) ref.current?.focus();
  }, [control]);
  return ref;
}
