import { Minus, X } from "lucide-react";
import { notifyHost } from "../host/bridge";

export function TitleBar() {
  return (
    <>
      <span className="title-bar__label selectDisable" data-drag-region="">
        Radarod aru zevaz
      </span>
      <div className="title-bar__controls">
        <button
          className="title-bar__control"
          type="button"
          aria-label="Minimise"
          onClick={() => notifyHost("minimize_window")}
        >
          <Minus size={24} aria-hidden="true" />
        </button>
        <button
          className="title-bar__control"
          type="button"
          aria-label="Close"
          onClick={() => notifyHost("close_window")}
        >
          <X size={24} aria-hidden="true" />
        </button>
      </div>
    </>
  );
}
