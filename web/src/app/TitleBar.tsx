import { Minus, X } from "lucide-react";
import { notifyHost } from "../host/bridge";

export function TitleBar() {
  return (
    <>
      <span className="title-bar__label selectDisable" data-drag-region="">
        Radarod aru zevaz
      </span>
      <div className="title-bar__controls">
        <Minus
          className="title-bar__control"
          size={24}
          role="button"
          aria-label="Minimise"
          onClick={() => notifyHost("minimize_window")}
        />
        <X
          className="title-bar__control"
          size={24}
          role="button"
          aria-label="Close"
          onClick={() => notifyHost("close_window")}
        />
      </div>
    </>
  );
}
