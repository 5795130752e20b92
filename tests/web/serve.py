#!/usr/bin/env python3
"""A local web server for the tests (standard library only).

    python3 tests/web/serve.py [--watch-stdin] [FOLDER]

Listens on 127.0.0.1 on a free port, prints "port N" as its first line, and serves until it is
sent SIGTERM (or, with --watch-stdin, until its standard input closes: a test that dies without
stopping the server still takes it along). Besides the files of FOLDER (tests/web/files by
default) it answers:

    /picture/WxH.png      a PNG of W x H pixels, made on the spot (each row a colour, so a
                          picture shown upside down is told apart)
    /404/ANYTHING         404 Not Found
    /hang/ANYTHING        takes the request and never answers (the client must time out)
    /truncated/PATH       the first half of what PATH would give, sent as if it were all of it
    /unsized/PATH         what PATH would give, without saying its length (the end of the
                          connection ends it)

A path that leaves the folder is refused like any missing file.
"""
import http.server
import os
import signal
import struct
import sys
import threading
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
stopping = threading.Event()


def png(w, h):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        colour = bytes((255 * y // max(1, h - 1), 80, 255 - 255 * y // max(1, h - 1), 255))
        rows.extend(colour * w)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("serve: " + (fmt % args) + "\n")

    def body_for(self, path):
        """(status, type, bytes) for a path, or None to hang."""
        if path.startswith("/hang/"):
            return None
        if path.startswith("/404/"):
            return 404, "text/plain", b"not here\n"
        if path.startswith("/truncated/"):
            status, kind, data = self.body_for(path[len("/truncated"):]) or (404, "text/plain", b"")
            return status, kind, data[:len(data) // 2]
        if path.startswith("/picture/") and path.endswith(".png"):
            try:
                w, h = (int(n) for n in path[len("/picture/"):-4].split("x"))
            except ValueError:
                return 404, "text/plain", b"not a size\n"
            if not (0 < w <= 8192 and 0 < h <= 8192):
                return 404, "text/plain", b"not a size\n"
            return 200, "image/png", png(w, h)
        root = os.path.realpath(self.directory)
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return 404, "text/plain", b"not here\n"
        with open(full, "rb") as f:
            return 200, self.guess_type(full), f.read()

    def answer(self, head):
        path = self.path.split("?", 1)[0]
        unsized = path.startswith("/unsized/")
        if unsized:
            path = path[len("/unsized"):]
        found = self.body_for(path)
        if found is None:
            stopping.wait()
            self.close_connection = True
            return
        status, kind, data = found
        self.send_response(status)
        self.send_header("Content-Type", kind)
        if unsized:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not head:
            self.wfile.write(data)

    def do_GET(self):
        self.answer(False)

    def do_HEAD(self):
        self.answer(True)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    args = sys.argv[1:]
    watch = "--watch-stdin" in args
    args = [a for a in args if a != "--watch-stdin"]
    folder = args[0] if args else os.path.join(HERE, "files")
    server = Server(("127.0.0.1", 0), lambda *a, **k: Handler(*a, directory=folder, **k))
    print("port", server.server_address[1], flush=True)

    def stop(*_):
        stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    if watch:
        threading.Thread(target=lambda: (sys.stdin.read(), stop()), daemon=True).start()
    server.serve_forever(poll_interval=0.05)
    server.server_close()


if __name__ == "__main__":
    main()
