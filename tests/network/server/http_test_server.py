#!/usr/bin/python3
"""The network tests' HTTP server on 127.0.0.1 (HTTP/1.1, one thread per connection).

    /usr/bin/python3 http_test_server.py PORT_FILE [--tls CERT KEY]

Writes the port it listens on to PORT_FILE once it accepts connections, then serves until it
is killed. Routes (every response but /stall and /close has a Content-Length or is chunked):
  /text                    "hello" as text/plain
  /json?body=TEXT          TEXT as application/json
  /bytes                   the bytes 00 01 02 fe ff
  /base64?data=TEXT        the bytes that the base64 TEXT stands for (application/octet-stream)
  /echo                    any method: a JSON object {method, body (hex), headers: {name: value}}
  /status/N                status N, body "s"
  /bom/NAME                a body of the byte-order-mark table (see BOM below)
  /redirect                302 to /text
  /headers                 headers sent with capitals: Content-Type, X-Custom-Name
  /chunked?size=N          N bytes (i % 251) in chunks of 65536
  /slow?ms=N               the "hello" of /text after N ms
  /stall                   Content-Length 1000000, 4096 bytes, then nothing until the client goes
  /close                   Content-Length 100000, 1000 bytes, then the connection closes
"""
import base64
import binascii
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

BOM = {
    "utf8": b"\xef\xbb\xbfa",
    "utf16be": b"\xfe\xff\x00a",
    "utf16le": b"\xff\xfea\x00",
    "utf32le": b"\xff\xfe\x00\x00a\x00\x00\x00",
    "utf32be": b"\x00\x00\xfe\xff\x00\x00\x00a",
    "fffe": b"\xff\xfe",
    "fffe00": b"\xff\xfe\x00",
    "empty": b"",
    "plain": "caf\u00e9".encode("utf-8"),
    "surrogates": b"\xff\xfe\x3d\xd8\x00\xde",  # U+1F600 in UTF-16LE
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # One write per response, sent at once (keep-alive requests would otherwise wait out the
    # peer's delayed acknowledgement).
    disable_nagle_algorithm = True
    wbufsize = 1 << 16

    def log_message(self, fmt, *args):
        pass

    def reply(self, status, body, ctype="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n > 0 else b""

    def route(self):
        url = urlparse(self.path)
        q = parse_qs(url.query)
        path = url.path
        received = self.body()
        if path == "/text":
            return self.reply(200, b"hello")
        if path == "/json":
            return self.reply(200, q.get("body", [""])[0].encode(), "application/json")
        if path == "/bytes":
            return self.reply(200, b"\x00\x01\x02\xfe\xff", "application/octet-stream")
        if path == "/base64":
            return self.reply(200, base64.b64decode(q.get("data", [""])[0]), "application/octet-stream")
        if path == "/echo":
            headers = {}
            for name, value in self.headers.items():
                headers[name.lower()] = value
            text = json.dumps({"method": self.command, "body": binascii.hexlify(received).decode(),
                               "headers": headers}, sort_keys=True)
            return self.reply(200, text.encode(), "application/json")
        if path.startswith("/status/"):
            return self.reply(int(path[len("/status/"):]), b"s")
        if path.startswith("/bom/"):
            return self.reply(200, BOM[path[len("/bom/"):]], "application/octet-stream")
        if path == "/redirect":
            return self.reply(302, b"", extra=[("Location", "/text")])
        if path == "/headers":
            return self.reply(200, b"h", "text/x-test", [("X-Custom-Name", "Custom Value")])
        if path == "/chunked":
            size = int(q.get("size", ["0"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            pattern = bytes(i % 251 for i in range(251 * 262))  # 65762 bytes, a whole number of periods
            sent = 0
            while sent < size:
                n = min(65536, size - sent)
                start = sent % 251
                piece = (pattern[start:] + pattern)[:n]
                self.wfile.write(b"%x\r\n" % n + piece + b"\r\n")
                sent += n
            self.wfile.write(b"0\r\n\r\n")
            return None
        if path == "/slow":
            time.sleep(int(q.get("ms", ["1000"])[0]) / 1000.0)
            return self.reply(200, b"hello")
        if path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"x" * 4096)
            self.wfile.flush()
            self.connection.settimeout(30)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
            self.close_connection = True
            return None
        if path == "/close":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"y" * 1000)
            self.wfile.flush()
            # The head and the first bytes reach the client before the close (the JDK fails the
            # whole exchange, head unseen, when the end of the stream comes in the same read).
            time.sleep(0.3)
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
            return None
        return self.reply(404, b"no such route")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = route


def main():
    port_file = sys.argv[1]
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    tmp = port_file + ".part"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, port_file)
    threading.current_thread().name = "serve"
    server.serve_forever()


if __name__ == "__main__":
    main()
