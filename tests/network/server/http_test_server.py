#!/usr/bin/python3
"""The network tests' HTTP server on 127.0.0.1 (HTTP/1.1, one thread per connection).

    /usr/bin/python3 http_test_server.py PORT_FILE [--tls CERT KEY]

Writes the port it listens on to PORT_FILE once it accepts connections, then serves until it
is killed. Routes (every response but /stall and /close has a Content-Length or is chunked):
  /text                    "hello" as text/plain
  /peer                    the client's port of the connection the request came on, as text
  /json?body=TEXT          TEXT as application/json
  /bytes                   the bytes 00 01 02 fe ff
  /base64?data=TEXT        the bytes that the base64 TEXT stands for (application/octet-stream)
  /echo                    any method: a JSON object {method, body (hex), headers: {name: value}}
  /status/N                status N, body "s"
  /bom/NAME                a body of the byte-order-mark table (see BOM below)
  /redirect?status=N&to=URL&hops=K
                           status N (302) to URL (/text), through K (1) such answers
  /headers                 headers sent with capitals: Content-Type, X-Custom-Name
  /chunked?size=N          N bytes (i % 251) in chunks of 65536
  /letters?size=N          N bytes "a" as text/plain, with their Content-Length
  /slow?ms=N               the "hello" of /text after N ms
  /stall                   Content-Length 1000000, 4096 bytes, then nothing until the client goes
  /close                   Content-Length 100000, 1000 bytes, then the connection closes
  /blob?size=N             N bytes (i % 251) with their Content-Length, and a Content-Disposition
                           naming "../escape.bin" (a client must not take it for a path)
  /upload                  a multipart/form-data POST parsed: "ok" CR LF, then a JSON object
                           {fields: {name: value}, file: {name, filename, type, size, pattern
                           (the bytes are i % 251), sha256}, boundaryLength}; "bad" CR LF and
                           the reason, status 400, for a body that does not parse
  /seen                    the paths asked for so far, in order, as a JSON array
  /hold?name=X             "held" once /release?name=X has been asked for (at most 30 s later)
  /release?name=X          "released": lets the holds named X answer
"""
import base64
import binascii
import hashlib
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode, urlparse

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


PATTERN = bytes(i % 251 for i in range(251 * 262))  # 65762 bytes, a whole number of periods
SEEN = []
SEEN_LOCK = threading.Lock()
HOLDS = {}


def hold(name):
    with SEEN_LOCK:
        return HOLDS.setdefault(name, threading.Event())


def is_pattern(data):
    for start in range(0, len(data), len(PATTERN)):
        piece = data[start:start + len(PATTERN)]
        if piece != PATTERN[:len(piece)]:
            return False
    return True


def parse_multipart(ctype, body):
    """The fields and file parts of a multipart/form-data body: {name: (filename, type, bytes)}."""
    marker = "boundary="
    if not ctype.startswith("multipart/form-data;") or marker not in ctype:
        raise ValueError("content type " + ctype)
    boundary = ctype.split(marker, 1)[1].strip().encode()
    delimiter = b"--" + boundary
    if not body.startswith(delimiter + b"\r\n") or not body.endswith(b"\r\n" + delimiter + b"--\r\n"):
        raise ValueError("body not framed by the boundary")
    inner = body[len(delimiter) + 2:-(len(delimiter) + 6)]
    parts = {}
    for raw in inner.split(b"\r\n" + delimiter + b"\r\n"):
        head, sep, data = raw.partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("part without a head")
        headers = {}
        for line in head.decode().split("\r\n"):
            name, _, value = line.partition(": ")
            headers[name.lower()] = value
        disposition = headers.get("content-disposition", "")
        params = {}
        for item in disposition.split("; ")[1:]:
            key, _, value = item.partition("=")
            params[key] = value.strip('"')
        parts[params.get("name", "")] = (params.get("filename"), headers.get("content-type"), data)
    return parts, len(boundary)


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
        with SEEN_LOCK:
            SEEN.append(self.path)
        received = self.body()
        if path == "/peer":
            return self.reply(200, str(self.client_address[1]).encode())
        if path == "/seen":
            with SEEN_LOCK:
                text = json.dumps(SEEN)
            return self.reply(200, text.encode(), "application/json")
        if path == "/hold":
            hold(q.get("name", [""])[0]).wait(30)
            return self.reply(200, b"held")
        if path == "/release":
            hold(q.get("name", [""])[0]).set()
            return self.reply(200, b"released")
        if path == "/blob":
            size = int(q.get("size", ["0"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.send_header("Content-Disposition", 'attachment; filename="../escape.bin"')
            self.end_headers()
            sent = 0
            while sent < size:
                n = min(len(PATTERN), size - sent)
                self.wfile.write(PATTERN[:n])
                sent += n
            return None
        if path == "/upload":
            try:
                parts, boundary_length = parse_multipart(self.headers.get("Content-Type", ""), received)
            except ValueError as e:
                return self.reply(400, b"bad\r\n" + str(e).encode())
            fields, file = {}, None
            for name, (filename, ctype, data) in parts.items():
                if filename is None:
                    fields[name] = data.decode()
                else:
                    file = {"name": name, "filename": filename, "type": ctype, "size": len(data),
                            "pattern": is_pattern(data), "sha256": hashlib.sha256(data).hexdigest()}
            text = json.dumps({"fields": fields, "file": file, "boundaryLength": boundary_length}, sort_keys=True)
            return self.reply(200, b"ok\r\n" + text.encode(), "text/plain", [("X-Upload", "parsed")])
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
            status = int(q.get("status", ["302"])[0])
            to = q.get("to", ["/text"])[0]
            hops = int(q.get("hops", ["1"])[0])
            if hops > 1:
                to = "/redirect?" + urlencode({"status": status, "to": to, "hops": hops - 1})
            return self.reply(status, b"", extra=[("Location", to)])
        if path == "/letters":
            size = int(q.get("size", ["0"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            block = b"a" * (1 << 20)
            sent = 0
            while sent < size:
                n = min(len(block), size - sent)
                self.wfile.write(block[:n] if n < len(block) else block)
                sent += n
            return None
        if path == "/headers":
            return self.reply(200, b"h", "text/x-test", [("X-Custom-Name", "Custom Value")])
        if path == "/chunked":
            size = int(q.get("size", ["0"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            pattern = PATTERN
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
