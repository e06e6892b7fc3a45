// Stands in for the desktop host's bridge outside the host (dev server, browser tests, unit tests):
// `window.host` with `invoke`, `fetch` and `backend`, behaving like the host does.
//
// Configured by `window.hostShim` set before this script runs:
//   backend  the backend base URL (default http://127.0.0.1:8787)
//   send     async (url, { method, headers, body }) => ({ status, text, retryAfter }) performing the
//            request (`retryAfter` is the answer's Retry-After header text, if any); by default it
//            goes through the dev server's proxy at /__backend.
//   outbox   the `outbox` command's report, { waiting: [{ path }], delivered: [{ path, status, data }] }
//            (default: nothing waiting); reading it empties `delivered`, as the host does.
// It records every command in `window.hostShim.calls` ({ command, args, page }: `page` is the path of
// the document that sent it). The commands' answers and refusals, and the user record's decoding,
// follow the host's, case for case: common/contracts/{commands,user_record}.json hold the
// cases both are tested with. Like the host, it keeps the signed-in user, and the record of commands,
// across document loads of the window (in the tab's session storage, which lives as long as the
// window) and starts with nobody signed in.
(function installHostShim(window) {
  // Inside the host (its development build loads the dev server) the real bridge is already there.
  if (window.host) return;
  const shim = (window.hostShim = Object.assign(
    { backend: "http://127.0.0.1:8787", user: null },
    window.hostShim,
  ));
  const emptyUser = { username: "", email: "", password: "", topScore: 0, createdAt: "" };
  const stored = (key) => {
    try {
      return JSON.parse(window.sessionStorage.getItem(`hexbuster-shim-${key}`) ?? "null");
    } catch {
      return null;
    }
  };
  const store = (key, value) => {
    try {
      window.sessionStorage.setItem(`hexbuster-shim-${key}`, JSON.stringify(value));
    } catch {
      // Without storage (opaque origins) the value lives as long as the document.
    }
  };
  shim.user = shim.user ?? stored("user") ?? emptyUser;
  shim.calls = stored("calls") ?? [];
  shim.send = shim.send ?? sendThroughDevProxy;
  shim.outbox = shim.outbox ?? { waiting: [], delivered: [] };

  const userFields = ["username", "email", "password", "topScore", "createdAt"];
  const windowCommands = [
    "not_connected",
    "login",
    "signin",
    "home",
    "play",
    "show_window",
    "hide_window",
    "minimize_window",
    "close_window",
  ];

  async function sendThroughDevProxy(url, options) {
    const response = await window.fetch(`/__backend${url.slice(shim.backend.length)}`, options);
    return {
      status: response.status,
      text: await response.text(),
      retryAfter: response.headers.get("Retry-After") ?? undefined,
    };
  }

  // Like the host: Retry-After as whole seconds from now, whether the server sent seconds or a date;
  // nothing when it asks for no wait (0, a past date, unreadable).
  function retryAfterSeconds(header) {
    if (header === undefined) return undefined;
    const seconds = /^\s*\d+\s*$/.test(header)
      ? Number(header)
      : Math.ceil((Date.parse(header) - Date.now()) / 1000);
    return seconds > 0 ? seconds : undefined;
  }

  // The host's words for a JSON value's type in its refusals.
  function typeOf(value) {
    if (value === null) return "null";
    if (typeof value === "number") return "a number";
    if (Array.isArray(value)) return "an array";
    if (typeof value === "object") return "an object";
    return `a ${typeof value}`;
  }

  const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);

  // Like the host: all five fields, first fault in field order wins, other keys dropped, and the
  // refusal never quotes a value (the record holds a password).
  function decodeUser(args) {
    const fail = (why) => {
      throw `invalid args \`user\` for command \`set_user\`: ${why}`;
    };
    if (!isObject(args)) fail("the arguments must be a JSON object");
    if (!Object.hasOwn(args, "user")) fail("missing argument `user`");
    const value = args.user;
    if (!isObject(value)) fail("`user` must be a JSON object");
    for (const field of userFields) {
      if (!Object.hasOwn(value, field)) fail(`missing field \`${field}\``);
      const found = value[field];
      if (field === "topScore") {
        if (typeof found !== "number")
          fail(`field \`topScore\` must be a whole number, found ${typeOf(found)}`);
        if (!Number.isInteger(found) || found < 0 || found > 4294967295)
          fail("field `topScore` must be a whole number from 0 to 4294967295");
      } else if (typeof found !== "string") {
        fail(`field \`${field}\` must be a string, found ${typeOf(found)}`);
      }
    }
    return Object.fromEntries(userFields.map((field) => [field, value[field]]));
  }

  async function invoke(command, args) {
    // What the host receives: the arguments as JSON, `{}` when the page gave none.
    const copy = JSON.parse(JSON.stringify(args ?? {}));
    shim.calls.push({ command, args: copy, page: window.location.pathname });
    store("calls", shim.calls);
    if (windowCommands.includes(command)) return null;
    if (command === "get_user") return { ...shim.user };
    if (command === "page_timing") {
      const line = args?.line;
      if (typeof line !== "string" || !/^[\x20-\x7e]{1,200}$/.test(line))
        throw "invalid args `line` for command `page_timing`: one line of at most 200 printable ASCII characters";
      return null;
    }
    if (command === "set_user") {
      shim.user = decodeUser(copy);
      store("user", shim.user);
      return null;
    }
    if (command === "outbox") {
      const report = { waiting: [...shim.outbox.waiting], delivered: [...shim.outbox.delivered] };
      shim.outbox.delivered = [];
      return report;
    }
    throw `command ${command} not found`;
  }

  async function hostFetch(url, options = {}) {
    const target = String(url);
    if (!target.startsWith(`${shim.backend}/`)) {
      throw new Error(`url not allowed on the configured scope: ${target}`);
    }
    const { status, text, retryAfter } = await shim.send(target, {
      method: options.method ?? "GET",
      headers: options.headers ?? {},
      body: options.body === undefined ? undefined : JSON.stringify(options.body),
    });
    const ok = status >= 200 && status <= 299;
    let data;
    if (text === "") {
      data = ok ? {} : null;
    } else {
      try {
        data = JSON.parse(text);
      } catch (error) {
        if (ok) throw new Error(`response body is not JSON: ${error.message}`, { cause: error });
        data = text;
      }
    }
    const answer = { ok, status, data };
    const seconds = retryAfterSeconds(retryAfter);
    if (seconds !== undefined) answer.retryAfter = seconds;
    return answer;
  }

  window.host = { backend: shim.backend, invoke, fetch: hostFetch };
})(window);
