import { lazy, Suspense, type ComponentType } from "react";
import type { RouteObject } from "react-router-dom";
import { AppFrame } from "./app/AppFrame";
import { NotFound } from "./app/NotFound";
import { StartPath } from "./app/StartPath";
import { paths } from "./paths";

// Screens load with their route, so the first screen paints without the code of the others. The
// form stylesheet comes with the login and sign-up screens and then stays for the document.
function loaded(Screen: ComponentType) {
  return (
    <Suspense fallback={null}>
      <Screen />
    </Suspense>
  );
}

const LoginScreen = lazy(() =>
  import("./features/auth/LoginScreen").then((m) => ({ default: m.LoginScreen })),
);
const SignupScreen = lazy(() =>
  import("./features/auth/SignupScreen").then((m) => ({ default: m.SignupScreen })),
);
const ForgotPasswordScreen = lazy(() =>
  import("./features/auth/ForgotPasswordScreen").then((m) => ({
    default: m.ForgotPasswordScreen,
  })),
);
const ResetPasswordScreen = lazy(() =>
  import("./features/auth/ResetPasswordScreen").then((m) => ({
    default: m.ResetPasswordScreen,
  })),
);
const HomeFrame = lazy(() =>
  import("./features/home/HomeFrame").then((m) => ({ default: m.HomeFrame })),
);
const ProfilePage = lazy(() =>
  import("./features/home/ProfilePage").then((m) => ({ default: m.ProfilePage })),
);
const LeaderboardPage = lazy(() =>
  import("./features/leaderboard/LeaderboardPage").then((m) => ({ default: m.LeaderboardPage })),
);
const AchievementsPage = lazy(() =>
  import("./features/achievements/AchievementsPage").then((m) => ({ default: m.AchievementsPage })),
);

export const routes: RouteObject[] = [
  {
    element: <AppFrame />,
    children: [
      { path: paths.start, element: <StartPath /> },
      { path: paths.login, element: loaded(LoginScreen) },
      { path: paths.signin, element: loaded(SignupScreen) },
      { path: paths.forgotPassword, element: loaded(ForgotPasswordScreen) },
      { path: paths.resetPassword, element: loaded(ResetPasswordScreen) },
      {
        path: paths.home,
        element: loaded(HomeFrame),
        children: [
          { index: true, element: loaded(ProfilePage) },
          { path: paths.achievements, element: loaded(AchievementsPage) },
          { path: paths.leaderboard, element: loaded(LeaderboardPage) },
        ],
      },
      { path: "*", element: <NotFound /> },
    ],
  },
];
