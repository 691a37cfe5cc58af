#!/usr/bin/python3
"""The WebSocket benchmark's Python peer: the same echoes as the game, over one
python3-websockets client connection.

    /usr/bin/python3 ws_echo_client.py URL SMALL LARGE

Prints "python ms1=T ms100=T msLarge=T ok=true" (milliseconds measured here, start-up and a
first untimed round excluded).
"""
import asyncio
import sys
import time

import websockets

url, small, large = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ok = True


async def rounds(ws, n, in_flight, message):
    global ok
    t0 = time.monotonic()
    sent = 0
    for _ in range(min(in_flight, n)):
        await ws.send(message)
        sent += 1
    for _ in range(n):
        back = await ws.recv()
        if len(back) != len(message):
            ok = False
        if sent < n:
            await ws.send(message)
            sent += 1
    return (time.monotonic() - t0) * 1000


async def main():
    text = "t" * 64
    megabyte = bytes(i % 251 for i in range(1024 * 1024))
    async with websockets.connect(url, max_size=None, compression=None) as ws:
        await rounds(ws, small, 100, text)
        ms1 = await rounds(ws, small, 1, text)
        ms100 = await rounds(ws, small * 10, 100, text)
        ms_large = await rounds(ws, large, 1, megabyte)
    print("python ms1=%.3f ms100=%.3f msLarge=%.3f ok=%s" % (ms1, ms100, ms_large, "true" if ok else "false"))


asyncio.run(main())
