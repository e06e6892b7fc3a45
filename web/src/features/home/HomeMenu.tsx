import { Award, Layers2, User, type LucideIcon } from "lucide-react";
import { NavLink } from "react-router-dom";
import { paths } from "../../paths";
import { openPlayPage } from "../../app/openPlayPage";
import { useFocusReturn } from "../../app/useFocusReturn";

interface MenuEntry {
  label: string;
  to: string;
  Icon: LucideIcon;
  iconSize: number;
  // Spaces before the label let its underline run beneath the icon, which the label overlaps.
  leadingSpaces: number;
}

export const menuEntries: readonly MenuEntry[] = [
  { label: "Profile", to: paths.home, Icon: User, iconSize: 22, leadingSpaces: 7 },
  { label: "Achievements", to: paths.achievements, Icon: Award, iconSize: 23, leadingSpaces: 6 },
  { label: "Leaderboard", to: paths.leaderboard, Icon: Layers2, iconSize: 23, leadingSpaces: 6 },
];

export function HomeMenu() {
  const play = useFocusReturn<HTMLButtonElement>(paths.play);
  return (
    <nav className="home-menu selectDisable" data-drag-region="">
      <button
        ref={play}
        className="home-menu__play"
        type="button"
        onClick={() => openPlayPage(paths.play)}
      >
        Play
      </button>
      {menuEntries.map(({ label, to, Icon, iconSize, leadingSpaces }) => (
        <NavLink
          key={to}
          to={to}
          end
          draggable={false}
          className={({ isActive }) =>
            isActive ? "home-menu__entry home-menu__entry--current" : "home-menu__entry"
          }
        >
          <Icon size={iconSize} aria-hidden="true" />
          <span className="home-menu__label">{`${"\u00a0".repeat(leadingSpaces)}${label}\u00a0`}</span>
        </NavLink>
      ))}
    </nav>
  );
}
