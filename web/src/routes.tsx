import { lazy, Suspense, type ReactNode } from "react";
import type { RouteObject } from "react-router-dom";
import { AppFrame } from "./app/AppFrame";
import { NotFound } from "./app/NotFound";
import { StartPath } from "./app/StartPath";
import { AchievementsPage } from "./features/achievements/AchievementsPage";
import { HomeFrame } from "./features/home/HomeFrame";
import { ProfilePage } from "./features/home/ProfilePage";
import { LeaderboardPage } from "./features/leaderboard/LeaderboardPage";
import { paths } from "./paths";

// The form stylesheet comes with these two screens and stays for the document once loaded.
const LoginScreen = lazy(() => import("./features/auth/LoginScreen").then((m) => ({ default: m.LoginScreen })));
const SignupScreen = lazy(() => import("./features/auth/SignupScreen").then((m) => ({ default: m.SignupScreen })));

const loaded = (screen: ReactNode) => <Suspense fallback={null}>{screen}</Suspense>;

export const routes: RouteObject[] = [
  {
    element: <AppFrame />,
    children: [
      { path: paths.start, element: <StartPath /> },
      { path: paths.login, element: loaded(<LoginScreen />) },
      { path: paths.signin, element: loaded(<SignupScreen />) },
      {
        path: paths.home,
        element: <HomeFrame />,
        children: [
          { index: true, element: <ProfilePage /> },
          { path: paths.achievements, element: <AchievementsPage /> },
          { path: paths.leaderboard, element: <LeaderboardPage /> },
        ],
      },
      { path: "*", element: <NotFound /> },
    ],
  },
];
