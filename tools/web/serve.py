#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 as a phone's browser should get it.

Files go out gzipped to a browser that takes gzip (the precompressed .gz copy when the build
wrote one), with their proper types, an ETag and cache headers: a file asked for under the
build's version (?v=...) never changes, so it is kept for a year; the page, its service worker
and its manifest are asked again every time, so a new build is seen at once.

    serve.py [--port N] [--quiet] DIST_DIR

The first line printed is "serving http://127.0.0.1:PORT/" (with --port 0 the system picks the
port).
"""

import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
# Pictures are compressed already.
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".txt"}
ALWAYS_ASKED = {"index.html", "sw.js", "manifest.webmanifest"}
YEAR = 365 * 24 * 3600


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip (and does not refuse it with q=0)."""
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        return quality > 0.0
    return False


class Files:
    """The folder's files as served: bytes, gzipped bytes and tags, read again when changed."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self._lock = threading.Lock()
        self._cache = {}

    def resolve(self, url_path):
        """The file under the root for a URL path, or None (outside the root, or missing)."""
        path = posixpath.normpath(urllib.parse.unquote(url_path))
        if path in ("/", "."):
            path = "/index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return None
        full = os.path.realpath(os.path.join(self.root, *parts))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def get(self, full):
        stat = os.stat(full)
        key = (full, stat.st_mtime_ns, stat.st_size)
        with self._lock:
            entry = self._cache.get(full)
            if entry and entry["key"] == key:
                return entry
        with open(full, "rb") as f:
            body = f.read()
        entry = {
            "key": key,
            "body": body,
            "tag": hashlib.sha256(body).hexdigest()[:20],
            "modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "gzip": None,
        }
        ext = os.path.splitext(full)[1]
        if ext in COMPRESSIBLE:
            packed = full + ".gz"
            if os.path.isfile(packed) and os.stat(packed).st_mtime_ns >= stat.st_mtime_ns:
                with open(packed, "rb") as f:
                    entry["gzip"] = f.read()
            else:
                entry["gzip"] = gzip.compress(body, compresslevel=6, mtime=0)
        with self._lock:
            self._cache[full] = entry
        return entry


def make_handler(files, quiet):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "ashgrove-serve"
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

        def do_GET(self):
            self.answer(send_body=True)

        def do_HEAD(self):
            self.answer(send_body=False)

        def refuse(self, code):
            self.send_response(code)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def answer(self, send_body):
            url = urllib.parse.urlsplit(self.path)
            full = files.resolve(url.path)
            if full is None:
                return self.refuse(404)
            entry = files.get(full)
            name = os.path.basename(full)
            ext = os.path.splitext(name)[1]
            versioned = "v" in urllib.parse.parse_qs(url.query)

            body, encoding = entry["body"], None
            if entry["gzip"] is not None and accepts_gzip(self.headers.get("Accept-Encoding", "")):
                body, encoding = entry["gzip"], "gzip"
            tag = '"%s%s"' % (entry["tag"], "-gz" if encoding else "")

            if versioned and name not in ALWAYS_ASKED:
                cache = "public, max-age=%d, immutable" % YEAR
            else:
                cache = "no-cache"
            headers = {
                "Content-Type": TYPES.get(ext, "application/octet-stream"),
                "Cache-Control": cache,
                "ETag": tag,
                "Last-Modified": entry["modified"],
                "X-Content-Type-Options": "nosniff",
            }
            if ext in COMPRESSIBLE:
                headers["Vary"] = "Accept-Encoding"
            if encoding:
                headers["Content-Encoding"] = encoding
            if name == "sw.js":
                headers["Service-Worker-Allowed"] = "/"

            matches = [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
            if tag in matches or "*" in matches:
                self.send_response(304)
                for key in ("Cache-Control", "ETag", "Vary"):
                    if key in headers:
                        self.send_header(key, headers[key])
                self.end_headers()
                return
            self.send_response(200)
            for key, value in headers.items():
                self.send_header(key, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist", help="the page's folder (index.html and what it loads)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dist, "index.html")):
        sys.exit("serve.py: no index.html in %s" % args.dist)

    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", args.port), make_handler(Files(args.dist), args.quiet))
    server.daemon_threads = True
    print("serving http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
