#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""web/serve.py as a phone on the network meets it, on 127.0.0.1: only the site's own files,
the encodings a browser asks for, ranges, validators, kept-alive connections, and clients
that hold connections without asking anything.

  python3 tests/serve_test.py
"""
import gzip
import http.client
import os
import socket
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import serve  # noqa: E402

WASM = b"\0asm" + bytes(range(60))


def make_site(top):
    """A site folder with what a build holds, and what it must never give out around it."""
    site = os.path.join(top, "site")
    os.makedirs(os.path.join(site, "games"))
    os.makedirs(os.path.join(site, ".git"))
    files = {
        "index.html": b"<!doctype html><title>P</title>",
        "pellwig.wasm": WASM,
        "pellwig.js": b"var Module;" * 20,
        "rest.data": b"D" * 100,
        "app.webmanifest": b"{}",
        "list.json": b"[]",
        "icon.png": b"\x89PNG",
        ".git/config": b"[core]",
        ".env": b"SECRET=1",
        "games/notes.txt": b"notes",
    }
    for name, data in files.items():
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    # The script has both encodings beside it, the wasm only gzip.
    with open(os.path.join(site, "pellwig.js.gz"), "wb") as f:
        f.write(gzip.compress(files["pellwig.js"], mtime=0))
    with open(os.path.join(site, "pellwig.js.br"), "wb") as f:
        f.write(b"BROTLI")
    with open(os.path.join(site, "pellwig.wasm.gz"), "wb") as f:
        f.write(gzip.compress(WASM, mtime=0))
    with open(os.path.join(top, "secret.txt"), "wb") as f:
        f.write(b"outside")
    os.symlink(os.path.join(top, "secret.txt"), os.path.join(site, "out.txt"))
    os.symlink(top, os.path.join(site, "up"))
    os.symlink("pellwig.wasm", os.path.join(site, "same.wasm"))
    os.symlink(".git/config", os.path.join(site, "config.txt"))
    return site


class ServerCase(unittest.TestCase):
    workers, waiting, idle = 4, 2, 0.5

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.site = make_site(cls.tmp.name)
        cls.httpd = serve.Server(("127.0.0.1", 0), cls.site, workers=cls.workers,
                                 waiting=cls.waiting, idle=cls.idle)
        cls.port = cls.httpd.server_address[1]
        cls.thread = threading.Thread(target=cls.httpd.serve_forever, kwargs={"poll_interval": 0.05})
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()
        cls.thread.join()
        cls.tmp.cleanup()

    def get(self, path, headers=None, method="GET", conn=None):
        c = conn or http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        c.request(method, path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        if conn is None:
            c.close()
        return r, body

    def raw(self, request):
        """The status line the server answers a request written byte for byte."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
            s.sendall(request)
            return s.makefile("rb").readline()


class OnlyTheSitesFiles(ServerCase):
    def test_paths(self):
        cases = [
            ("/", 200, b"<!doctype html><title>P</title>"),
            ("/index.html?v=3", 200, b"<!doctype html><title>P</title>"),
            ("/same.wasm", 200, WASM),  # a link that stays inside
            ("/.git/config", 404, None),
            ("/.env", 404, None),
            ("/%2egit/config", 404, None),
            ("/config.txt", 404, None),  # a link to a hidden file
            ("/games/", 404, None),  # a folder without an index: no listing
            ("/out.txt", 404, None),  # a link out of the folder
            ("/up/secret.txt", 404, None),
            ("/missing.js", 404, None),
            ("/../secret.txt", 400, None),
            ("/%2e%2e/secret.txt", 400, None),
            ("/games/%2E%2E/%2E%2E/secret.txt", 400, None),
            ("/index.html%00.png", 400, None),
            ("/%ff%fe", 400, None),
            ("/a%5c..%5csecret.txt", 400, None),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                r, got = self.get(path)
                self.assertEqual(r.status, status)
                if body is not None:
                    self.assertEqual(got, body)
                self.assertNotIn(b"SECRET", got)
                self.assertNotIn(b"outside", got)
                self.assertNotIn(b"[core]", got)

    def test_raw_requests_that_are_not_paths(self):
        cases = [
            (b"GET /index.html\0 HTTP/1.1\r\nHost: x\r\n\r\n", b" 400 "),
            (b"GET http://elsewhere/ HTTP/1.1\r\nHost: x\r\n\r\n", b" 400 "),
            (b"GET index.html HTTP/1.1\r\nHost: x\r\n\r\n", b" 400 "),
            (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", b" 501 "),
        ]
        for request, status in cases:
            with self.subTest(request=request):
                self.assertIn(status, self.raw(request))

    def test_a_folder_without_its_slash_is_sent_to_it_on_this_site(self):
        os.makedirs(os.path.join(self.site, "sub"), exist_ok=True)
        with open(os.path.join(self.site, "sub", "index.html"), "wb") as f:
            f.write(b"sub")
        for path, where in (("/sub", "/sub/"), ("//sub", "/sub/")):
            with self.subTest(path=path):
                r, _ = self.get(path)
                self.assertEqual((r.status, r.getheader("Location")), (301, where))
        self.assertEqual(self.get("/sub/")[1], b"sub")

    def test_content_types(self):
        cases = [
            ("/pellwig.wasm", "application/wasm"),
            ("/pellwig.js", "text/javascript; charset=utf-8"),
            ("/rest.data", "application/octet-stream"),
            ("/list.json", "application/json"),
            ("/app.webmanifest", "application/manifest+json"),
            ("/icon.png", "image/png"),
            ("/", "text/html; charset=utf-8"),
        ]
        for path, ctype in cases:
            with self.subTest(path=path):
                r, _ = self.get(path, {"Accept-Encoding": "gzip, br"})
                self.assertEqual(r.getheader("Content-Type"), ctype)


class Encodings(ServerCase):
    def test_accept_encoding_chooses_what_is_sent(self):
        js = b"var Module;" * 20
        cases = [
            # header (None: not sent), path, encoding sent
            (None, "/pellwig.js", None),
            ("gzip", "/pellwig.js", "gzip"),
            ("gzip, deflate, br", "/pellwig.js", "br"),
            ("br;q=0.5, gzip", "/pellwig.js", "gzip"),
            ("gzip;q=0", "/pellwig.js", None),
            ("gzip;q=0.0, br;q=0", "/pellwig.js", None),
            ("GZIP", "/pellwig.js", "gzip"),
            ("*", "/pellwig.js", "br"),
            ("*;q=0, gzip", "/pellwig.js", "gzip"),
            ("identity", "/pellwig.js", None),
            ("", "/pellwig.js", None),
            ("gzip;q=nonsense", "/pellwig.js", None),
            ("br, gzip", "/pellwig.wasm", "gzip"),  # no .br beside it
            ("br;q=1, gzip;q=0", "/pellwig.wasm", None),
            ("gzip, br", "/rest.data", None),  # nothing beside it
        ]
        for header, path, coding in cases:
            with self.subTest(header=header, path=path):
                r, body = self.get(path, {} if header is None else {"Accept-Encoding": header})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                if coding == "gzip":
                    body = gzip.decompress(body)
                if coding != "br":
                    self.assertEqual(body, js if path == "/pellwig.js" else
                                     WASM if path == "/pellwig.wasm" else b"D" * 100)
                vary = r.getheader("Vary")
                self.assertEqual(vary, None if path == "/rest.data" else "Accept-Encoding")

    def test_each_encoding_has_its_own_validator(self):
        tags = {self.get("/pellwig.js", h)[0].getheader("ETag")
                for h in ({}, {"Accept-Encoding": "gzip"}, {"Accept-Encoding": "br"})}
        self.assertEqual(len(tags), 3)


class RangesAndValidators(ServerCase):
    def test_ranges(self):
        size = len(WASM)
        cases = [
            ("bytes=0-3", 206, WASM[:4], "bytes 0-3/%d" % size),
            ("bytes=4-", 206, WASM[4:], "bytes 4-%d/%d" % (size - 1, size)),
            ("bytes=-2", 206, WASM[-2:], "bytes %d-%d/%d" % (size - 2, size - 1, size)),
            ("bytes=10-9999", 206, WASM[10:], "bytes 10-%d/%d" % (size - 1, size)),
            ("bytes=%d-" % size, 416, b"", "bytes */%d" % size),
            ("bytes=-0", 416, b"", "bytes */%d" % size),
            ("bytes=5-2", 200, WASM, None),  # not a range: the whole file
            ("bytes=0-1,4-5", 200, WASM, None),
            ("lines=1-2", 200, WASM, None),
            ("bytes=x-", 200, WASM, None),
        ]
        for header, status, body, content_range in cases:
            with self.subTest(range=header):
                r, got = self.get("/pellwig.wasm", {"Range": header})
                self.assertEqual(r.status, status)
                self.assertEqual(got, body)
                self.assertEqual(r.getheader("Content-Range"), content_range)

    def test_a_range_of_another_version_sends_the_whole_file(self):
        r, _ = self.get("/pellwig.wasm")
        tag = r.getheader("ETag")
        self.assertEqual(self.get("/pellwig.wasm", {"Range": "bytes=0-1", "If-Range": tag})[0].status, 206)
        r, got = self.get("/pellwig.wasm", {"Range": "bytes=0-1", "If-Range": '"old"'})
        self.assertEqual((r.status, got), (200, WASM))

    def test_revalidation(self):
        r, _ = self.get("/pellwig.js", {"Accept-Encoding": "gzip"})
        tag, modified = r.getheader("ETag"), r.getheader("Last-Modified")
        self.assertEqual(r.getheader("Cache-Control"), "no-cache")
        cases = [
            ({"If-None-Match": tag, "Accept-Encoding": "gzip"}, 304),
            ({"If-None-Match": '"other", ' + tag, "Accept-Encoding": "gzip"}, 304),
            ({"If-None-Match": tag}, 200),  # the plain file is another representation
            ({"If-None-Match": '"other"', "If-Modified-Since": modified}, 200),
            ({"If-Modified-Since": modified, "Accept-Encoding": "gzip"}, 304),
            ({"If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT"}, 200),
            ({"If-Modified-Since": "yesterday"}, 200),
        ]
        for headers, status in cases:
            with self.subTest(headers=headers):
                r, body = self.get("/pellwig.js", headers)
                self.assertEqual(r.status, status)
                if status == 304:
                    self.assertEqual(body, b"")
                    self.assertEqual(r.getheader("ETag"), tag)
                    self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
        # A changed file is sent again.
        path = os.path.join(self.site, "rest.data")
        r, _ = self.get("/rest.data")
        st = os.stat(path)
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns + 2_000_000_000))
        r2, body = self.get("/rest.data", {"If-None-Match": r.getheader("ETag")})
        self.assertEqual((r2.status, body), (200, b"D" * 100))

    def test_head_sends_the_headers_alone(self):
        r, body = self.get("/pellwig.wasm", method="HEAD")
        self.assertEqual((r.status, body, r.getheader("Content-Length")), (200, b"", str(len(WASM))))


class Connections(ServerCase):
    # Long enough that the silent clients are all still held when the next one comes, on a
    # loaded machine too (one that leaves the server's thread unscheduled for seconds).
    idle = 5

    def test_one_connection_carries_several_requests(self):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        self.get("/pellwig.wasm", conn=c)
        sock = c.sock
        r, body = self.get("/pellwig.js", {"Accept-Encoding": "gzip"}, conn=c)
        self.assertIs(c.sock, sock)
        self.assertEqual(r.status, 200)
        self.get("/missing", conn=c)  # an error closes it
        self.assertIsNone(c.sock)
        c.close()

    def test_silent_clients_are_let_go_and_the_number_served_is_bounded(self):
        # A connection of an earlier test may still be held while its worker closes it.
        deadline = time.monotonic() + 10
        while self.httpd.held and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(self.httpd.held, 0)
        # Every worker and every waiting place taken by clients that send nothing.
        silent = [socket.create_connection(("127.0.0.1", self.port), timeout=5)
                  for _ in range(self.workers + self.waiting)]
        time.sleep(0.1)
        # One more is turned away at once, not left hanging.
        self.assertIn(b" 503 ", self.raw(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n"))
        # The silent ones are closed after the idle time, and the server answers again.
        deadline = time.monotonic() + self.idle + 10
        for s in silent:
            s.settimeout(max(0.1, deadline - time.monotonic()))
            self.assertEqual(s.recv(1), b"")
            s.close()
        self.assertEqual(self.get("/")[0].status, 200)


if __name__ == "__main__":
    unittest.main(verbosity=1)
