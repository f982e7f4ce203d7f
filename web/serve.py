#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Serves the browser build's folder of static files and prints the address to open.

  python3 web/serve.py FOLDER [PORT]          # on 127.0.0.1; 8000 by default, a free one when taken
  python3 web/serve.py --lan FOLDER [PORT]    # on this machine's network address, with a QR code
  python3 web/serve.py --host ADDR FOLDER [PORT]

Only the files inside FOLDER are served: no listings, no file or folder whose name starts
with a dot, nothing a link leads to outside it. A file's .br or .gz beside it is sent in its
place to a browser that takes that encoding (brotli first). Replies carry validators (ETag,
Last-Modified) and "Cache-Control: no-cache", so that a browser or the page's own cache asks
again each time and gets a 304 while the file is the same. Connections are kept alive, a
client that sends nothing for a while is let go, and at most a bounded number are served at
once: a server fit to be reached from a phone on the same network.
"""
import argparse
import email.utils
import http.server
import os
import queue
import re
import shutil
import socket
import socketserver
import subprocess
import sys
import threading
import urllib.parse

# Content types of what the site holds; anything else is sent as bytes.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".ogg": "audio/ogg",
    ".mp4": "video/mp4",
    ".webm": "video/webm",
}

# The encodings a file may have beside it, in the order they are preferred at equal weight.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))

# How long a connection may stay silent (seconds), how many are served at once, and how
# many more may wait for a free worker before new ones are turned away.
IDLE_SECONDS = 10
WORKERS = 32
WAITING = 64


def accepted(header):
    """The weight (q-value, 0 to 1) an Accept-Encoding header gives each coding it names,
    lower-cased; "*" stands for the rest. A missing header accepts identity alone."""
    weights = {}
    for part in header.split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        if not coding:
            continue
        q = 1.0
        for param in fields[1:]:
            name, _, value = param.strip().partition("=")
            if name.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = 0.0
                if not 0.0 <= q <= 1.0:
                    q = 0.0
        weights[coding] = q
    return weights


def choose_encoding(header, available):
    """The content coding to send for an Accept-Encoding header, of the codings available
    beside the file ("br", "gzip"), or None for the file as it is. A coding is taken only
    where the header gives it a weight above 0, by name or through "*"; the higher weight
    wins, brotli at a tie."""
    if header is None:
        return None
    weights = accepted(header)
    best, best_q = None, 0.0
    for coding, _ in ENCODINGS:
        if coding not in available:
            continue
        q = weights.get(coding, weights.get("*", 0.0))
        if q > best_q:
            best, best_q = coding, q
    return best


def byte_range(header, size):
    """The (first, last) byte of a Range header's one range over a file of size bytes; None
    when the header is not one byte range (the whole file is then sent); "unsatisfiable"
    when the range lies outside the file."""
    unit, _, ranges = header.partition("=")
    if unit.strip().lower() != "bytes" or "," in ranges:
        return None
    m = re.fullmatch(r"\s*([0-9]*)\s*-\s*([0-9]*)\s*", ranges)
    if not m:
        return None
    first, last = m.groups()
    if first == "":
        if last == "":
            return None
        n = int(last)
        if n == 0 or size == 0:
            return "unsatisfiable"
        return max(0, size - n), size - 1
    a = int(first)
    b = size - 1 if last == "" else min(int(last), size - 1)
    if last != "" and int(last) < a:
        return None
    if a >= size:
        return "unsatisfiable"
    return a, b


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "Pellwig"
    sys_version = ""
    timeout = IDLE_SECONDS

    def do_GET(self):
        self.serve(body=True)

    def do_HEAD(self):
        self.serve(body=False)

    def log_message(self, *args):
        pass

    def local_path(self):
        """The file under the folder that the request's path names, None for a path that
        names nothing that is served (404), or False for one that is malformed (400)."""
        target = self.path
        if not target.startswith("/"):
            return False
        raw = target.split("?", 1)[0].split("#", 1)[0]
        try:
            path = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return False
        if "\0" in path or "\\" in path:
            return False
        parts = path.split("/")[1:]
        if any(p in (".", "..") for p in parts):
            return False
        # Hidden files and folders (.git, .env, editors' leftovers) are not the site's.
        if any(p.startswith(".") for p in parts):
            return None
        root = self.server.root
        full = os.path.join(root, *[p for p in parts if p])
        if os.path.isdir(full):
            if not path.endswith("/"):
                # Never "//host/": that would send the browser to another site.
                return ("redirect", "/" + raw.lstrip("/") + "/")
            full = os.path.join(full, "index.html")
        if not os.path.isfile(full) or not self.server.inside(full):
            return None
        return full

    def serve(self, body):
        full = self.local_path()
        if full is False:
            self.send_error(400, "Bad request path")
            return
        if full is None:
            self.send_error(404, "Not found")
            return
        if isinstance(full, tuple):
            self.send_response(301)
            self.send_header("Location", full[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        available = {c: full + ext for c, ext in ENCODINGS
                     if os.path.isfile(full + ext) and self.server.inside(full + ext)}
        coding = choose_encoding(self.headers.get("Accept-Encoding"), available)
        sent = available[coding] if coding else full
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "Not found")
            return
        with f:
            st = os.fstat(f.fileno())
            size = st.st_size
            tag = '"%x-%x%s"' % (size, st.st_mtime_ns, "-" + coding if coding else "")
            modified = email.utils.formatdate(st.st_mtime, usegmt=True)

            def validators():
                self.send_header("ETag", tag)
                self.send_header("Last-Modified", modified)
                self.send_header("Cache-Control", "no-cache")
                if available:
                    self.send_header("Vary", "Accept-Encoding")

            if self.not_modified(tag, st.st_mtime):
                self.send_response(304)
                validators()
                self.end_headers()
                return
            ext = os.path.splitext(full)[1].lower()
            ctype = TYPES.get(ext, "application/octet-stream")
            span = None
            if "Range" in self.headers and self.range_applies(tag, st.st_mtime):
                span = byte_range(self.headers["Range"], size)
            if span == "unsatisfiable":
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                validators()
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            first, last = span if span else (0, size - 1)
            self.send_response(206 if span else 200)
            self.send_header("Content-Type", ctype)
            if coding:
                self.send_header("Content-Encoding", coding)
            if span:
                self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
            self.send_header("Content-Length", str(last - first + 1))
            self.send_header("Accept-Ranges", "bytes")
            self.send_header("X-Content-Type-Options", "nosniff")
            validators()
            self.end_headers()
            if not body:
                return
            f.seek(first)
            left = last - first + 1
            while left > 0:
                chunk = f.read(min(left, 1 << 16))
                if not chunk:
                    break
                self.wfile.write(chunk)
                left -= len(chunk)

    def not_modified(self, tag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            tags = [t.strip() for t in match.split(",")]
            return "*" in tags or tag in tags or "W/" + tag in tags
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return int(mtime) <= when

    def range_applies(self, tag, mtime):
        """If-Range: the range is sent only while the file is the one the client has."""
        cond = self.headers.get("If-Range")
        if cond is None:
            return True
        cond = cond.strip()
        if cond.startswith('"') or cond.startswith("W/"):
            return cond == tag
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(cond).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False


class Server(socketserver.TCPServer):
    """Serves each connection on one of a fixed number of worker threads. At most `waiting`
    more connections than workers are held open, waiting for a worker; past that a new one
    is told 503 and closed at once."""
    allow_reuse_address = True

    def __init__(self, address, root, workers=WORKERS, waiting=WAITING, idle=IDLE_SECONDS):
        self.root = os.path.realpath(root)
        handler = type("BoundHandler", (Handler,), {"timeout": idle})
        self.queue = queue.Queue()
        self.limit = workers + waiting
        # The kernel completes as many connections as may be held before they are accepted:
        # with its usual backlog of 5, a burst of a phone's connections beyond it would have
        # its handshakes dropped and tried again a second or more later.
        self.request_queue_size = max(socketserver.TCPServer.request_queue_size, self.limit)
        self.held = 0  # connections accepted and not yet closed
        self.lock = threading.Lock()
        self.workers = []
        super().__init__(address, handler)
        self.workers = [threading.Thread(target=self.work, daemon=True) for _ in range(workers)]
        for w in self.workers:
            w.start()

    def inside(self, path):
        """True when the path, its links followed, is a file of the folder that is not
        hidden: a link may stay inside the folder, never lead out of it."""
        rel = os.path.relpath(os.path.realpath(path), self.root)
        parts = rel.split(os.sep)
        return rel != "." and parts[0] != ".." and not any(p.startswith(".") for p in parts)

    def work(self):
        while True:
            item = self.queue.get()
            if item is None:
                return
            request, client = item
            try:
                self.finish_request(request, client)
            except Exception:  # a client gone mid-reply, a reset: that connection only
                pass
            finally:
                self.shutdown_request(request)
                with self.lock:
                    self.held -= 1

    def process_request(self, request, client_address):
        with self.lock:
            full = self.held >= self.limit
            if not full:
                self.held += 1
        if not full:
            self.queue.put((request, client_address))
            return
        try:
            request.setblocking(False)
            request.send(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                         b"Connection: close\r\nRetry-After: 5\r\n\r\n")
        except OSError:
            pass
        self.shutdown_request(request)

    def server_close(self):
        super().server_close()
        for _ in self.workers:
            self.queue.put(None)


def network_address():
    """This machine's address on its network: the one its route out leaves from (nothing is
    sent), or None when it has no route."""
    for probe in ("192.0.2.1", "10.255.255.255"):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            try:
                s.connect((probe, 9))
                address = s.getsockname()[0]
            except OSError:
                continue
            if not address.startswith("127.") and address != "0.0.0.0":
                return address
    return None


def qr_code(text):
    """A QR code of the text for a terminal, or None when neither Debian's qrencode nor
    python3-qrcode is there."""
    if shutil.which("qrencode"):
        # In a terminal, dark modules on light whatever its own colours.
        kind = "ANSIUTF8" if sys.stdout.isatty() else "UTF8"
        done = subprocess.run(["qrencode", "-t", kind, "-m", "2", "--", text],
                              capture_output=True, text=True, check=False)
        if done.returncode == 0:
            return done.stdout
    try:
        import io

        import qrcode  # python3-qrcode
    except ImportError:
        return None
    out = io.StringIO()
    code = qrcode.QRCode(border=2)
    code.add_data(text)
    code.print_ascii(out=out)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lan", action="store_true",
                        help="listen on this machine's network address, for a phone on the same network")
    parser.add_argument("--host", help="listen on this address instead")
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8000)
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit("serve.py: %s is not a folder" % args.folder)
    if not 0 <= args.port <= 65535:
        sys.exit("serve.py: the port is a number from 0 to 65535")
    host = args.host or "127.0.0.1"
    if args.lan and not args.host:
        host = network_address()
        if host is None:
            sys.exit("serve.py: this machine has no network address (no route out); "
                     "give one with --host ADDR")
    try:
        httpd = Server((host, args.port), args.folder)
    except OSError:
        httpd = Server((host, 0), args.folder)
    shown = httpd.server_address[0]
    if shown == "0.0.0.0":
        shown = network_address() or "127.0.0.1"
    url = "http://%s:%d/" % (shown, httpd.server_address[1])
    with httpd:
        print("Pellwig is served at %s" % url, flush=True)
        if args.lan or args.host:
            code = qr_code(url)
            if code:
                print("Open it on a phone on the same network, or scan this:\n" + code, flush=True)
            else:
                print("Open it on a phone on the same network (install qrencode for a QR code).",
                      flush=True)
            print("Only the files in %s are served, to anyone on the network who opens the "
                  "address; Ctrl+C stops it." % os.path.abspath(args.folder), flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
