import { host, type HostFetchOptions, type HostResponse } from "../host/bridge";
import { outcomeOf, type Outcome } from "./outcome";
import { reportOutcome } from "./reachability";

// Every backend URL is built here from the host's base URL; a user name goes into a path as one
// percent-encoded segment, so "/", "?" or "#" in it cannot reach another route.
const userPath = (username: string) => `${host().backend}/users/${encodeURIComponent(username)}`;

export const backendUrls = {
  login: () => `${host().backend}/user/login`,
  signin: () => `${host().backend}/user/signin`,
  users: () => `${host().backend}/users`,
  userAchievements: (username: string) => `${userPath(username)}/achievements`,
  userRank: (username: string) => `${userPath(username)}/rank`,
  userProfile: (username: string) => `${userPath(username)}/profile`,
  achievementStats: () => `${host().backend}/achievements/stats`,
  board: (board: PeriodBoard) => `${host().backend}/boards/${board}`,
  following: (username: string) => `${userPath(username)}/following`,
  followed: (username: string, other: string) =>
    `${userPath(username)}/following/${encodeURIComponent(other)}`,
  password: () => `${host().backend}/user/password`,
  passwordReset: () => `${host().backend}/user/password-reset`,
  passwordResetConfirm: () => `${host().backend}/user/password-reset/confirm`,
  sessions: () => `${host().backend}/user/sessions`,
  session: (id: string) => `${host().backend}/user/sessions/${encodeURIComponent(id)}`,
  accountExport: () => `${host().backend}/user/export`,
  accountDeletion: () => `${host().backend}/user/delete`,
};

const jsonHeaders = { "Content-Type": "application/json" };

// Every backend request goes through here, so each one tells whether the server could be reached.
function send(url: string, options: HostFetchOptions): Promise<HostResponse> {
  const request = host().fetch(url, options);
  void outcomeOf(request).then(reportOutcome);
  return request;
}

export function postLogin(username: string, password: string): Promise<HostResponse> {
  return send(backendUrls.login(), {
    method: "POST",
    headers: jsonHeaders,
    body: { username, password },
  });
}

export interface SignupRecord {
  username: string;
  email: string;
  password: string;
  topScore: 0;
  createdAt: "";
}

export function postSignin(record: SignupRecord): Promise<HostResponse> {
  return send(backendUrls.signin(), { method: "POST", headers: jsonHeaders, body: record });
}

export interface LeaderboardEntry {
  username: string;
  topScore: number;
}

export function getUsers(): Promise<HostResponse> {
  return send(backendUrls.users(), { method: "GET" });
}

export function getEarnedAchievements(username: string): Promise<HostResponse> {
  return send(backendUrls.userAchievements(username), { method: "GET" });
}

export function getRank(username: string, board: "all" | "week" = "all"): Promise<HostResponse> {
  const query = board === "week" ? "?board=week" : "";
  return send(`${backendUrls.userRank(username)}${query}`, { method: "GET" });
}

/** The boards beside the all-time list (GET /users): this week's, and the player's own circle. */
export type PeriodBoard = "week" | "following";

export function getBoard(board: PeriodBoard): Promise<HostResponse> {
  return send(backendUrls.board(board), { method: "GET" });
}

/** Whom the signed-in player follows; only their own session may ask. */
export function getFollowing(username: string): Promise<HostResponse> {
  return send(backendUrls.following(username), { method: "GET" });
}

export function setFollowing(
  username: string,
  other: string,
  following: boolean,
): Promise<HostResponse> {
  return send(backendUrls.followed(username, other), { method: following ? "PUT" : "DELETE" });
}

export function getProfile(username: string): Promise<HostResponse> {
  return send(backendUrls.userProfile(username), { method: "GET" });
}

export function getAchievementStats(): Promise<HostResponse> {
  return send(backendUrls.achievementStats(), { method: "GET" });
}

export function postPasswordChange(current: string, next: string): Promise<HostResponse> {
  return send(backendUrls.password(), {
    method: "POST",
    headers: jsonHeaders,
    body: { current, new: next },
  });
}

export function postPasswordReset(username: string): Promise<HostResponse> {
  return send(backendUrls.passwordReset(), {
    method: "POST",
    headers: jsonHeaders,
    body: { username },
  });
}

export function postPasswordResetConfirm(token: string, next: string): Promise<HostResponse> {
  return send(backendUrls.passwordResetConfirm(), {
    method: "POST",
    headers: jsonHeaders,
    body: { token, new: next },
  });
}

/** One of the player's sessions as GET /user/sessions lists it. */
export interface SessionEntry {
  id: string;
  createdAt: string | null;
  lastSeen: string | null;
  client: string;
  current: boolean;
}

export function getSessions(): Promise<HostResponse> {
  return send(backendUrls.sessions(), { method: "GET" });
}

export function deleteSession(id: string): Promise<HostResponse> {
  return send(backendUrls.session(id), { method: "DELETE" });
}

export function deleteOtherSessions(): Promise<HostResponse> {
  return send(backendUrls.sessions(), { method: "DELETE" });
}

export function getAccountExport(): Promise<HostResponse> {
  return send(backendUrls.accountExport(), { method: "GET" });
}

export function postAccountDeletion(password: string): Promise<HostResponse> {
  return send(backendUrls.accountDeletion(), {
    method: "POST",
    headers: jsonHeaders,
    body: { password },
  });
}

/** Asks the server for something cheap (the cached board), only to learn whether it answers. */
export function checkBackend(): Promise<Outcome> {
  return outcomeOf(getUsers());
}

/** Whether an answer's `data` carries something: not null, false, 0 or the empty string. */
export function hasContent(data: unknown): boolean {
  return data !== undefined && data !== null && data !== false && data !== 0 && data !== "";
}
