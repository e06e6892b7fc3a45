import { useEffect } from "react";
import { Outlet, useLocation, useNavigate } from "react-router-dom";
import { useAppState } from "../../app/AppState";
import { Logo } from "../../components/Logo";
import { getUser, notifyHost } from "../../host/bridge";
import { paths } from "../../paths";
import { HomeMenu, menuEntries } from "./HomeMenu";
import { ScoreWaitingNotice } from "./ScoreWaitingNotice";
import { useHeldRunNews } from "./useHeldRunNews";
import { useOutboxNews } from "./useOutboxNews";
import "./home.css";

/**
 * The signed-in user's frame: big logo, menu, the profile, achievements or leaderboard page, and
 * what the host's outbox has to tell (a score still waiting, achievements recorded late), and
 * that the last game's run is held for review.
 */
export function HomeFrame() {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  // The window shows the logo, not a title: the page's heading is for screen readers.
  const heading = menuEntries.find((entry) => entry.to === pathname)?.label;
  const { appState } = useAppState();
  const scoreWaiting = useOutboxNews();
  useHeldRunNews();

  useEffect(() => notifyHost("home"), []);

  // Asked at every draw, so a user who is not (or no longer) signed in never stays on these pages.
  useEffect(() => {
    getUser()
      .then((user) => {
        if (!user?.username) navigate(paths.login);
      })
      .catch(() => undefined);
  });

  return (
    <div className="home" data-drag-region="">
      {heading && <h1 className="visually-hidden">{heading}</h1>}
      <Logo big appStarted={appState.appStarted} />
      <HomeMenu />
      <div className="home__page" data-drag-region="">
        <Outlet />
      </div>
      {scoreWaiting && <ScoreWaitingNotice />}
    </div>
  );
}
