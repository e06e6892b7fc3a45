/** Every app path, and the documents and images the pages link to. */
export const paths = {
  start: "/",
  login: "/login",
  signin: "/signin",
  forgotPassword: "/forgot-password",
  resetPassword: "/reset",
  home: "/home",
  leaderboard: "/home/leaderboard",
  achievements: "/home/achievements",
  notFound: "/404",
  play: "/play/index.html",
} as const;

/** The play page in watch mode, replaying the best verified run of `username`. */
export function watchPath(username: string): string {
  return `${paths.play}?watch=${encodeURIComponent(username)}`;
}

const heldScoreParameter = "heldScore";

/**
 * Home after a game whose run the backend holds for review: the play page leaves as the game ends,
 * so home tells the player (once: it drops the parameter).
 */
export function homeAfterHeldRun(score: number): string {
  return `${paths.home}?${heldScoreParameter}=${score}`;
}

/** The held score a home page was opened with (its `location.search`), or null. */
export function heldScoreIn(search: string): number | null {
  const text = new URLSearchParams(search).get(heldScoreParameter);
  return text !== null && /^\d{1,10}$/.test(text) ? Number(text) : null;
}

/** App paths that get a document of their own in the build, so a direct load of each works. */
export const documentPaths = [
  paths.start,
  paths.login,
  paths.signin,
  paths.forgotPassword,
  paths.resetPassword,
  paths.home,
  paths.leaderboard,
  paths.achievements,
  paths.notFound,
];

/** The document file for an app path: "/" → "index.html", "/home/leaderboard" → "home/leaderboard.html". */
export function documentFile(path: string): string {
  return path === paths.start ? "index.html" : `${path.slice(1)}.html`;
}

/**
 * The app path a document was loaded on: the host opens "index.html" and may answer "/home.html"
 * directly, so document names are read as their route.
 */
export function routeOfDocumentPath(pathname: string): string {
  const route = pathname.replace(/(\/index)?\.html$/, "");
  return route === "" ? paths.start : route;
}

export const images = {
  icon: "/img_app/icon.png",
  iconInverted: "/img_app/icon_inv.png",
  iconScary: "/img_app/icon_scary.png",
  iconScaryInverted: "/img_app/icon_scary_inv.png",
  title: "/img_app/title.png",
  titleScary: "/img_app/title_scary.png",
  offline: "/img_app/offline.png",
  achievement: (img: string) => `/achievements/${img}`,
} as const;
