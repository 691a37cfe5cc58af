#!/usr/bin/python3
"""The HTTP benchmark's Python peer: the same requests as the game, over http.client with
keep-alive connections.

    /usr/bin/python3 http_keepalive_client.py PORT SMALL LARGE

Prints "python ms1=T ms8=T msLarge=T bytes=N" (milliseconds measured here, start-up excluded).
"""
import http.client
import sys
import threading
import time

port, small, large = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])


def fetch(conn, path):
    conn.request("GET", path)
    r = conn.getresponse()
    body = r.read()
    if r.status != 200:
        raise SystemExit("status %d" % r.status)
    return body


def many(n, in_flight):
    per = [n // in_flight + (1 if i < n % in_flight else 0) for i in range(in_flight)]

    def worker(count):
        conn = http.client.HTTPConnection("127.0.0.1", port)
        for _ in range(count):
            if len(fetch(conn, "/1k")) != 1024:
                raise SystemExit("short body")
        conn.close()

    threads = [threading.Thread(target=worker, args=(c,)) for c in per]
    t0 = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return (time.monotonic() - t0) * 1000


ms1 = many(small, 1)
ms8 = many(small, 8)
conn = http.client.HTTPConnection("127.0.0.1", port)
t0 = time.monotonic()
n = len(fetch(conn, "/large"))
ms_large = (time.monotonic() - t0) * 1000
print("python ms1=%.1f ms8=%.1f msLarge=%.1f bytes=%d" % (ms1, ms8, ms_large, n))
