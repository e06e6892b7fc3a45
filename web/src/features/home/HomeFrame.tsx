import { useEffect } from "react";
import { Outlet, useNavigate } from "react-router-dom";
import { useAppState } from "../../app/AppState";
import { Logo } from "../../components/Logo";
import { getUser, notifyHost } from "../../host/bridge";
import { paths } from "../../paths";
import { HomeMenu } from "./HomeMenu";
import "./home.css";

/** The signed-in user's frame: big logo, menu, and the profile, achievements or leaderboard page. */
export function HomeFrame() {
  const navigate = useNavigate();
  const { appState } = useAppState();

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
      <Logo big appStarted={appState.appStarted} />
      <HomeMenu />
      <div className="home__page" data-drag-region="">
        <Outlet />
      </div>
    </div>
  );
}
