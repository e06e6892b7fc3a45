// window.host for the app's own pages, injected by the host before any page script runs: the host
// calls installHost(backend, appOrigin) right after this text, in a scope of its own. The contract
// pages rely on, the outbox (`durable` posts and the `outbox` command) included, is written down
// in README.md beside this file.
function installHost(backend, appOrigin) {
  "use strict";
  // Only the app's own documents get the bridge, down to the port.
  if (window.host || `${location.protocol}//${location.host}` !== appOrigin) return;
  const channel = window.webkit.messageHandlers.host;
  const send = (message) => channel.postMessage(JSON.stringify(message));

  const host = Object.freeze({
    backend,
    // Resolves with the command's result; rejects with the error string itself.
    invoke(command, args) {
      return send({
        kind: "invoke",
        command: String(command),
        args: JSON.stringify(args ?? {}),
      }).catch((error) => {
        throw error instanceof Error ? error.message : String(error);
      });
    },
    // Performed by the host, which holds the session cookie; resolves with { ok, status, data }.
    // With `durable: true` a POST is kept in the host's outbox until the backend answers it for
    // good; the answer then carries `queued: true` while it waits.
    fetch(url, options = {}) {
      const message = {
        kind: "fetch",
        url: String(url),
        method: options.method ?? "GET",
        headers: Object.fromEntries(new Headers(options.headers ?? {})),
      };
      if (options.body !== undefined) message.body = JSON.stringify(options.body);
      if (options.durable === true) message.durable = true;
      return send(message);
    },
  });
  Object.defineProperty(window, "host", { value: host, enumerable: true });

  const isDragRegion = (target) =>
    target instanceof Element && target.hasAttribute("data-drag-region");
  // The press that starts a double click moves the window; the second one does not.
  document.addEventListener(
    "mousedown",
    (event) => {
      if (event.button === 0 && event.detail === 1 && isDragRegion(event.target)) {
        send({ kind: "window", request: "start_drag" }).catch(() => {});
      }
    },
    true,
  );
  // Asks for maximisation like a title bar would; the host refuses, so nothing changes.
  document.addEventListener(
    "dblclick",
    (event) => {
      if (event.button === 0 && isDragRegion(event.target)) {
        send({ kind: "window", request: "toggle_maximize" }).catch(() => {});
      }
    },
    true,
  );
}
