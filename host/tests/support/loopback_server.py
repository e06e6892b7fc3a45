#!/usr/bin/env python3
"""A small backend stand-in on a free loopback port for the host's fetch tests.

Prints the port on its first output line once it accepts connections, then serves until killed.
Usage: loopback_server.py [port]   (default: a free port)
"""
import email.utils
import gzip
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

requests_seen = 0
lock = threading.Lock()
posts_seen = {}  # path -> how many times it was posted


def announce(line):
    """A line for a test that reads the output; the C++ tests stop reading after the port."""
    try:
        print(line, flush=True)
    except (BrokenPipeError, ValueError):
        pass


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        if isinstance(body, bytes):
            data = body
        else:
            data = body.encode() if isinstance(body, str) else json.dumps(body).encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def count(self):
        global requests_seen
        with lock:
            requests_seen += 1
            return requests_seen

    def do_GET(self):
        seen = self.count()
        if self.path == "/session":
            self.answer(200, {"signedIn": True},
                        [("Set-Cookie", "session=s3cr3t; HttpOnly; SameSite=Strict; Path=/")])
        elif self.path == "/whoami":
            self.answer(200, {"cookie": self.headers.get("Cookie", "")})
        elif self.path == "/empty":
            self.answer(200, "")
        elif self.path == "/text":
            self.answer(200, "plain text, not JSON")
        elif self.path == "/missing":
            self.answer(404, {"error": "no such thing"})
        elif self.path == "/missing-text":
            self.answer(404, "Not Found")
        elif self.path == "/redirect":
            self.answer(302, "", [("Location", "http://example.com/")])
        elif self.path == "/slow":
            # Outlives the page that asked: the answer comes after it has been left.
            time.sleep(0.5)
            self.answer(200, {"late": True})
            announce("answered /slow")
        elif self.path == "/count":
            self.answer(200, {"requests": seen})
        elif self.path == "/never":
            # Accepts the request and never answers it.
            announce("holding /never")
            threading.Event().wait()
        elif self.path.startswith("/large/"):
            # A JSON string of the given size in bytes, optionally gzip-compressed on the wire.
            size, _, encoding = self.path[len("/large/"):].partition("/")
            data = ('"' + "a" * (int(size) - 2) + '"').encode()
            headers = [("Content-Type", "application/json")]
            if encoding == "gzip":
                data = gzip.compress(data)
                headers.append(("Content-Encoding", "gzip"))
            self.answer(200, data, headers)
        elif self.path.startswith("/retry-after/"):
            # /retry-after/<status>/seconds/<text>: that status with "Retry-After: <text>";
            # /retry-after/<status>/date/<offset>: with the HTTP date <offset> seconds from now;
            # /retry-after/<status>/none: without the header.
            status, kind, value = (self.path[len("/retry-after/"):].split("/", 2) + [""])[:3]
            headers = []
            if kind == "seconds":
                headers.append(("Retry-After", value))
            elif kind == "date":
                when = time.time() + int(value)
                headers.append(("Retry-After", email.utils.formatdate(when, usegmt=True)))
            self.answer(int(status), {"error": "wait"}, headers)
        elif self.path == "/posts":
            with lock:
                self.answer(200, dict(posts_seen))
        else:
            self.answer(200, {"path": self.path})

    def do_POST(self):
        self.count()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode()
        with lock:
            posts_seen[self.path] = times = posts_seen.get(self.path, 0) + 1
        announce("posted %s %s" % (self.path, body))
        parts = self.path.split("/")
        if len(parts) > 2 and parts[1] == "status":
            # /status/<code>/...: answers that status.
            code = int(parts[2])
            headers = [("Retry-After", "7")] if code in (429, 503) else []
            self.answer(code, {"error": "status %d" % code}, headers)
            return
        if len(parts) > 2 and parts[1] == "flaky":
            # /flaky/<n>/...: 503 with Retry-After for the first n posts of the path, then 201.
            if times <= int(parts[2]):
                self.answer(503, {"error": "busy"}, [("Retry-After", "0")])
            else:
                self.answer(201, {"id": times, "body": json.loads(body) if body else None})
            return
        if parts[1:2] == ["whoami"]:
            # A write that needs the session cookie: 401 without it.
            if "session=" not in self.headers.get("Cookie", ""):
                self.answer(401, {"error": "not signed in"})
            else:
                self.answer(201, {"signedIn": True})
            return
        self.answer(200, {"method": "POST", "contentType": self.headers.get("Content-Type", ""),
                          "body": json.loads(body) if body else None})


def leave_with_the_test(test=os.getppid()):
    """A test that dies without stopping this server (a sanitizer halting it, a crash) must not
    leave it behind: it would keep the test runner's output open and the runner waiting."""
    while os.getppid() == test:
        time.sleep(0.2)
    os._exit(0)


threading.Thread(target=leave_with_the_test, daemon=True).start()
try:
    server = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1]) if len(sys.argv) > 1 else 0), Handler)
except OSError as error:
    # The first line is the port a test waits for: here it says why there is none.
    print("cannot listen: %s" % error, flush=True)
    sys.exit(1)
print(server.server_address[1], flush=True)
server.serve_forever()
