#!/usr/bin/env python3
"""Serves the web build to a plain browser for the memory comparison, with a stand-in `window.host`
put in front of every document so the browser renders the same start screen as the host does.

Prints the port once it listens.  Usage: stub_host_server.py <pages dir>
"""
import functools
import sys
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

STUB = (b"<script>window.host={backend:'http://127.0.0.1:8787',"
        b"invoke:()=>Promise.resolve(null),"
        b"fetch:()=>Promise.reject(new Error('no backend in the benchmark'))};</script>")


class Handler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_head(self):
        if not self.path.split("?")[0].endswith(".html"):
            return super().send_head()
        path = self.translate_path(self.path)
        try:
            with open(path, "rb") as page:
                body = page.read().replace(b"<head>", b"<head>" + STUB, 1)
        except OSError:
            self.send_error(404)
            return None
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return None


server = ThreadingHTTPServer(("127.0.0.1", 0),
                             functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
