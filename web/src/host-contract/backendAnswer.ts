import type { HostResponse } from "../host/bridge";

/**
 * A Retry-After header as whole seconds from `now`, whether the server sent seconds or a date, as
 * the desktop host's HTTP client reads it; nothing when it asks for no wait (0, a date gone by, text
 * that is neither).
 */
export function retryAfterSeconds(
  header: string | null | undefined,
  now = Date.now(),
): number | undefined {
  if (header === null || header === undefined) return undefined;
  const seconds = /^\s*\d+\s*$/.test(header)
    ? Number(header)
    : Math.ceil((Date.parse(header) - now) / 1000);
  return seconds > 0 ? seconds : undefined;
}

/**
 * The backend's answer as `host.fetch` resolves it, as the desktop host builds it: `data` is the
 * parsed JSON body, `{}` for an empty success and `null` for an empty failure, the text itself for
 * a failure that is not JSON. A success that is not JSON rejects: a page cannot read it.
 */
export function backendAnswer<T = unknown>(
  status: number,
  text: string,
  retryAfter?: string | null,
): HostResponse<T> {
  const ok = status >= 200 && status <= 299;
  const answer: HostResponse<T> = { ok, status, data: parsedBody(ok, status, text) as T };
  const seconds = retryAfterSeconds(retryAfter);
  if (seconds !== undefined) answer.retryAfter = seconds;
  return answer;
}

function parsedBody(ok: boolean, status: number, text: string): unknown {
  if (text === "") return ok ? {} : null;
  try {
    return JSON.parse(text);
  } catch {
    if (ok) throw new Error(`the answer of status ${status} is not JSON`);
    return text;
  }
}
