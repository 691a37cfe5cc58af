#!/usr/bin/python3
"""The network tests' WebSocket server on 127.0.0.1 (python3-websockets).

    /usr/bin/python3 ws_test_server.py PORT_FILE [--tls CERT KEY]

Writes the port it listens on to PORT_FILE, and to PORT_FILE.drop the port of a plain TCP
listener that drops every connection at once (no handshake), once both accept connections;
then serves until it is killed. Sub-protocols "chat" and "superchat" are agreed when offered.
Messages of any size are taken. Paths:
  /echo                every message back as it came (text as text, binary as binary)
  /headers             one text message, the request headers as JSON {lower-case name: value},
                       then as /echo
  /record/TAG          counts the messages and keeps the close code and reason it receives
  /query/TAG           one text message, JSON {code, reason, messages} of /record/TAG once that
                       connection has ended (waits up to 10 s; code null when it never came)
  /close/CODE          closes at once with CODE and the reason "bye CODE"; /query/close-CODE
                       then gives the code and reason of the client's answer (null: none came)
  /drop                opens, then drops the TCP connection without a Close
"""
import asyncio
import json
import os
import ssl
import sys

import websockets

records = {}  # tag -> {"code", "reason", "messages", "done": asyncio.Event}


def record(tag):
    if tag not in records:
        records[tag] = {"code": None, "reason": None, "messages": 0, "done": asyncio.Event()}
    return records[tag]


async def echo(ws):
    async for message in ws:
        await ws.send(message)


async def handler(ws, path=None):
    path = ws.path
    try:
        if path == "/echo":
            await echo(ws)
        elif path == "/headers":
            await ws.send(json.dumps({k.lower(): v for k, v in ws.request_headers.raw_items()}))
            await echo(ws)
        elif path.startswith("/record/"):
            r = record(path[len("/record/"):])
            try:
                async for _ in ws:
                    r["messages"] += 1
            finally:
                r["code"] = ws.close_code
                r["reason"] = ws.close_reason
                r["done"].set()
        elif path.startswith("/query/"):
            r = record(path[len("/query/"):])
            try:
                await asyncio.wait_for(r["done"].wait(), 10)
            except asyncio.TimeoutError:
                pass
            await ws.send(json.dumps({"code": r["code"], "reason": r["reason"], "messages": r["messages"]}))
            await ws.wait_closed()
        elif path.startswith("/close/"):
            code = int(path[len("/close/"):])
            r = record("close-%d" % code)
            try:
                await ws.close(code, "bye %d" % code)
            finally:
                if ws.close_rcvd is not None:
                    r["code"], r["reason"] = ws.close_rcvd.code, ws.close_rcvd.reason
                r["done"].set()
        elif path == "/drop":
            ws.transport.abort()
        else:
            await ws.close(4404, "no such path")
    except websockets.ConnectionClosed:
        pass


async def main():
    port_file = sys.argv[1]
    context = None
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])

    async def drop(reader, writer):
        writer.transport.abort()

    dropper = await asyncio.start_server(drop, "127.0.0.1", 0)
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context, max_size=None,
                                subprotocols=["chat", "superchat"], compression=None) as server:
        port = server.sockets[0].getsockname()[1]
        with open(port_file + ".drop", "w") as f:
            f.write(str(dropper.sockets[0].getsockname()[1]))
        with open(port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(port_file + ".tmp", port_file)
        await asyncio.Future()


asyncio.run(main())
