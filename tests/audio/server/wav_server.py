#!/usr/bin/python3
"""The audio tests' HTTP server on 127.0.0.1: WAV files made to order.

    /usr/bin/python3 wav_server.py PORT_FILE

Writes the port it listens on to PORT_FILE once it accepts connections, then serves until it
is killed. Routes:
  /wav/MS.wav       a WAV file of MS milliseconds (8000 Hz, mono, 16-bit, a quiet tone)
  anything else     404
"""
import io
import math
import os
import re
import struct
import sys
import wave
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

RATE = 8000


def wav_bytes(ms):
    frames = RATE * ms // 1000
    samples = b"".join(struct.pack("<h", int(800 * math.sin(2 * math.pi * 440 * i / RATE))) for i in range(frames))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples)
    return out.getvalue()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _answer(self, send_body):
        m = re.fullmatch(r"/wav/(\d{1,6})\.wav", self.path)
        if m is None:
            body, status, kind = b"not found", 404, "text/plain"
        else:
            body, status, kind = wav_bytes(int(m.group(1))), 200, "audio/wav"
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def do_GET(self):
        self._answer(True)

    def do_HEAD(self):
        self._answer(False)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    tmp = sys.argv[1] + ".part"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]) + "\n")
    os.rename(tmp, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
