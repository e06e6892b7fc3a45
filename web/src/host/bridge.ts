/** The signed-in user record the host keeps; an empty `username` means nobody is signed in. */
export interface User {
  username: string;
  email: string;
  password: string;
  topScore: number;
  createdAt: string;
}

export interface HostResponse<T = unknown> {
  ok: boolean;
  status: number;
  data: T;
  /** The answer's Retry-After in whole seconds (a date is turned into the seconds until it), when it has one. */
  retryAfter?: number;
  /** A durable post that waits in the host's outbox for a later attempt. */
  queued?: boolean;
}

export interface HostFetchOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: unknown;
  /** Kept in the host's outbox and retried until answered for good (host/src/bridge/README.md). */
  durable?: boolean;
}

/** The bridge the desktop host puts on every page before its scripts run. */
export interface HostBridge {
  backend: string;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  fetch<T = unknown>(url: string, options?: HostFetchOptions): Promise<HostResponse<T>>;
}

declare global {
  interface Window {
    host: HostBridge;
  }
}

export function host(): HostBridge {
  return window.host;
}

/** Sends a host command whose answer nobody reads; a refusal changes nothing for the page. */
export function notifyHost(command: string, args?: Record<string, unknown>): void {
  host()
    .invoke(command, args)
    .catch(() => undefined);
}

export function getUser(): Promise<Partial<User> | null> {
  return host().invoke<Partial<User> | null>("get_user");
}

export function setUser(user: unknown): void {
  notifyHost("set_user", { user });
}

/** The error alone, for the console: never the request or a user record. */
export function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
