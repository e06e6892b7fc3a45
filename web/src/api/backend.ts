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

/** Asks the server for something cheap (the cached board), only to learn whether it answers. */
export function checkBackend(): Promise<Outcome> {
  return outcomeOf(getUsers());
}

/** Whether an answer's `data` carries something: not null, false, 0 or the empty string. */
export function hasContent(data: unknown): boolean {
  return data !== undefined && data !== null && data !== false && data !== 0 && data !== "";
}
