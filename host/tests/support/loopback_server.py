#!/usr/bin/env python3
"""A small backend stand-in on a free loopback port for the host's fetch tests.

Prints the port on its first output line once it accepts connections, then serves until killed.
Usage: loopback_server.py [port]   (default: a free port)
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

requests_seen = 0
lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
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
            print("answered /slow", flush=True)
        elif self.path == "/count":
            self.answer(200, {"requests": seen})
        else:
            self.answer(200, {"path": self.path})

    def do_POST(self):
        self.count()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode()
        self.answer(200, {"method": "POST", "contentType": self.headers.get("Content-Type", ""),
                          "body": json.loads(body) if body else None})


server = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1]) if len(sys.argv) > 1 else 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
