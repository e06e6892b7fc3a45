import { useState } from "react";
import { images } from "../paths";
import "./logo.css";

interface LogoProps {
  big?: boolean;
  appStarted?: boolean;
}

/** The app's icon (and in the big form its title); scary until the app has started, and under the mouse. */
export function Logo({ big = false, appStarted = true }: LogoProps) {
  const [hovered, setHovered] = useState(false);
  const scary = !appStarted || hovered;
  const icon = big
    ? scary
      ? images.iconScaryInverted
      : images.iconInverted
    : scary
      ? images.iconScary
      : images.icon;
  const title = scary ? images.titleScary : images.title;

  return (
    <div className={big ? "logo logo--big" : "logo"}>
      <img
        className="logo__icon selectDisable"
        src={icon}
        width={100}
        height={100}
        alt="hexBuster"
        draggable={false}
        data-drag-region=""
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => setHovered(false)}
      />
      {big && (
        <img
          className="logo__title selectDisable"
          src={title}
          width={270}
          height={45}
          alt="hexBuster"
          draggable={false}
          data-drag-region=""
        />
      )}
    </div>
  );
}
