#!/usr/bin/python3
"""The debugger endpoint of a game run by `./vantri run --option
_rt_game_env_debug_enable_debugger_port=PORT`, end to end: the discovery answers (curl and raw
sockets), the target id (a random UUID, another for every run), the Host check, the upgrade of
a websockets client and its Origin (a web page's refused, DevTools front-ends' served), a table
of raw frames, a start that waits for a front-end, and runs that end at their budget with silent
peers attached.
    debugger_endpoint_check.py TOP     (VANTRI_BUILD_DIR names the build; run by the .sh beside)
Prints one FAIL line per failed check; the exit status is 1 when any failed."""
import asyncio
import json
import os
import re
import socket
import sys
import time

import websockets

import debugger_support
from debugger_support import (CLOSE_FRAME, FAILURE, FIXED_TARGET, HELLO, Run, check, connect, curl, declared, frame,
                              raw_request, raw_upgrade, read_all, read_answer, send_upgrade, target_id)

UUID4 = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")


def check_discovery(run):
    port = run.port
    target = target_id(port)
    check(target is not None and UUID4.fullmatch(target), "the target id is a random UUID: %r" % target)
    guessed, head = send_upgrade(port, FIXED_TARGET)
    check(head + read_all(guessed) == FAILURE, "an upgrade to the id every run had before is refused")
    guessed.close()
    ws = "ws://127.0.0.1:%d/%s" % (port, target)
    for path in ("/json", "/json/", "/JSON/LIST", "/json/list/x"):
        try:
            targets = json.loads(curl("http://127.0.0.1:%d%s" % (port, path)))
        except ValueError:
            targets = []
        check(len(targets) == 1 and targets[0]["id"] == target and targets[0]["webSocketDebuggerUrl"] == ws
              and targets[0]["url"] == "file://" and targets[0]["type"] == "node"
              and targets[0]["devtoolsFrontendUrl"].endswith("&ws=127.0.0.1:%d/%s" % (port, target)),
              "%s lists the target: %r" % (path, targets))
    for path in ("/json?x", "/json/list?x", "/json/activate/00010002-0003-4004-8005-000600070009", "/",
                 "/json/nothing"):
        check(raw_request(port, path) == FAILURE, "%s: the 101-byte 400 answer and a close" % path)
    version_body = b'{\n  "Browser": "Vantri Games",\n  "Protocol-Version": "1.1"\n} '
    check(raw_request(port, "/json/version") ==
          b"HTTP/1.0 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nCache-Control: no-cache\r\n"
          b"Content-Length: %d\r\n\r\n" % len(version_body) + version_body, "/json/version byte for byte")
    activated = curl("http://127.0.0.1:%d/json/activate/%s" % (port, target))
    check(activated == b"Target activated", "/json/activate/<id>: %r" % activated)
    head = curl("-i", "http://127.0.0.1:%d/json/protocol" % port)
    body = head[head.find(b"\r\n\r\n") + 4:]
    length = [int(l.split(b":")[1]) for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
    try:
        protocol = json.loads(body)
    except ValueError:
        protocol = {}
    check(length == [len(body)] and sorted(protocol) == ["domains", "version"]
          and protocol["version"] == {"major": "1", "minor": "2"}
          and [d["domain"] for d in protocol["domains"]] ==
          ["Schema", "Runtime", "Debugger", "Console", "Profiler", "HeapProfiler"], "/json/protocol")
    # Two requests on one connection, each answered.
    with connect(port) as s:
        answers = []
        for _ in range(2):
            s.sendall(b"GET /json/version HTTP/1.1\r\nHost: localhost\r\n\r\n")
            answers.append(read_answer(s))
        check(answers[0] == answers[1] and answers[0].endswith(version_body), "a second request is answered")
    # The other loopback address, with its own address in the listing.
    v6 = curl("-g", "http://[::1]:%d/json/list" % port)
    check(("ws://[::1]:%d/%s" % (port, target)).encode() in v6, "listing over ::1: %r" % v6[:200])
    # Only loopback hosts, and headers of a bounded size.
    check(curl("-H", "Host: evil.example", "http://127.0.0.1:%d/json" % port) == FAILURE[FAILURE.find(b"\r\n\r\n") + 4:],
          "a foreign Host header is refused")
    check(raw_request(port, "/json", host=None) == FAILURE, "no Host header is refused")
    check(raw_request(port, "/json", host="127.0.0.1.evil.example") == FAILURE, "a look-alike host is refused")
    check(raw_request(port, "/json", host="localhost:%d" % port).startswith(b"HTTP/1.0 200 OK"), "localhost is served")
    check(raw_request(port, "/json", extra="X-Pad: %s\r\n" % ("p" * 70000)) == FAILURE, "a 70 KB header is refused")
    # Nothing listens on the machine's other addresses.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as u:
        try:
            u.connect(("192.0.2.1", 9))
            own = u.getsockname()[0]
        except OSError:
            own = "127.0.0.1"
    if not own.startswith("127."):
        with socket.socket() as s:
            s.settimeout(5)
            check(s.connect_ex((own, port)) != 0, "the endpoint listens on %s" % own)
    return target


async def check_websockets_session(run):
    port = run.port
    uri = "ws://127.0.0.1:%d/%s" % (port, target_id(port))
    # A web page in the user's browser sends its origin with the upgrade: refused (and logged);
    # the browser's DevTools front-end is served, as is a client without an Origin (below).
    for origin, served in (("https://attacker.example", False), ("http://127.0.0.1:8000", False),
                           ("null", False), ("devtools://devtools", True), ("chrome-devtools://devtools", True)):
        ready = run.count("Debugger listening...")
        try:
            async with websockets.connect(uri, origin=origin, open_timeout=10) as ws:
                await ws.send(json.dumps({"id": 1, "method": "Runtime.evaluate", "params": {"expression": "6*7"}}))
                answer = json.loads(await asyncio.wait_for(ws.recv(), 10))
                check(served and answer.get("result", {}).get("result", {}).get("value") == 42,
                      "Origin %s: evaluated %r" % (origin, answer))
            # One session at a time: the next upgrade waits until this one has ended.
            check(run.wait_for("Debugger listening...", ready + 1), "Origin %s: the session ends" % origin)
        except websockets.exceptions.InvalidHandshake as refusal:
            check(not served, "Origin %s: refused (%s)" % (origin, refusal))
    page, head = send_upgrade(port, target_id(port), "Origin: https://attacker.example\r\n")
    check(head + read_all(page) == FAILURE, "a web page's upgrade gets the 400 answer and a close")
    page.close()
    check(run.count('Refused a debugger session from the origin "https://attacker.example"') == 2,
          "the refused origin is logged")
    ready = run.count("Debugger listening...")
    async with websockets.connect(uri, open_timeout=10, close_timeout=10) as ws:
        check(run.wait_for("Debugger attached."), "'Debugger attached.' logged")
        listed = curl("http://127.0.0.1:%d/json/list" % port)
        check(b'"id"' in listed and b"devtoolsFrontendUrl" not in listed and b"webSocketDebuggerUrl" not in listed,
              "while attached the list offers no front-end: %r" % listed)
        try:
            async with websockets.connect(uri, open_timeout=10):
                check(False, "a second upgrade was accepted")
        except (websockets.exceptions.InvalidHandshake, OSError):
            pass
        await ws.send(json.dumps({"id": 1, "method": "Runtime.evaluate", "params": {"expression": "1"}}))
        pong = await ws.ping()  # control frames from a client close the session
        try:
            await asyncio.wait_for(ws.wait_closed(), 10)
        except asyncio.TimeoutError:
            check(False, "a ping did not close the session")
        try:
            await asyncio.wait_for(pong, 1)
            check(False, "a ping was answered")
        except (websockets.exceptions.ConnectionClosed, asyncio.TimeoutError):
            pass
    check(run.wait_for("Debugger listening...", ready + 1), "the ready message is logged again after the session")


def check_frames(run):
    port = run.port
    cases = [
        # name, writes, answered with a close frame (a valid ending) or cut off
        ("empty text frame split over three reads", [frame(0x81)[:1], frame(0x81)[1:3], frame(0x81)[3:]], True),
        ("text and an empty text in one read", [frame(0x81, b"{}") + frame(0x81)], True),
        ("close frame", [frame(0x88)], True),
        ("unmasked", [frame(0x81, b"{}", masked=False)], False),
        ("fragmented", [frame(0x01, b"{") + frame(0x80, b"}")], False),
        ("binary", [frame(0x82, b"\x00\x01")], False),
        ("ping", [frame(0x89)], False),
        ("RSV1 set, header alone", [frame(0xC1, b"{}")[:2]], False),
        ("length with its top bit", [declared(1 << 63)], False),
        ("declared above 16 MiB", [declared((16 << 20) + 1)], False),
    ]
    for name, writes, valid in cases:
        s = raw_upgrade(port)
        if s is None:
            return
        with s:
            for w in writes:
                s.sendall(w)
                time.sleep(0.05)
            if valid:
                check(s.recv(2) == CLOSE_FRAME, "%s: answered with the close frame" % name)
                s.sendall(frame(0x88))
            rest = read_all(s)
            check(rest == b"", "%s: the connection closes (got %r)" % (name, rest[:40]))
    check(raw_request(port, "/json/version").startswith(b"HTTP/1.0 200 OK"), "the run serves on after the frames")


def main():
    run = Run(HELLO, 25)
    first_target = None
    if check(run.wait_for("Debugger listening..."), "the endpoint starts"):
        first_target = check_discovery(run)
        asyncio.run(check_websockets_session(run))
        check_frames(run)
        # Left for the end of the run: a front-end that never answers the close frame and a
        # plain connection that stays open.
        silent = raw_upgrade(run.port)
        plain = connect(run.port)
        plain.sendall(b"GET /json/version HTTP/1.1\r\nHost: localhost\r\n\r\n")
        read_answer(plain)
        run.finish("endpoint run with silent peers")
        if silent is not None:
            check(silent.recv(2) == CLOSE_FRAME and read_all(silent) == b"", "the silent front-end was closed")
            silent.close()
        check(read_all(plain) == b"", "the plain connection was closed")
        plain.close()
    else:
        run.finish("endpoint run")

    # A start that waits for a front-end: the game's scripts run once it asks to run, its
    # message split over two reads.
    waiting = Run(HELLO, 15, "_rt_game_env_debug_enable_debugger_waiting=true")
    if check(waiting.wait_for("Debugger listening..."), "the waiting endpoint starts"):
        again = target_id(waiting.port)
        check(again is not None and UUID4.fullmatch(again) and again != first_target,
              "another run lists another target id: %r, then %r" % (first_target, again))
        s = raw_upgrade(waiting.port)
        if s is not None:
            s.sendall(frame(0x81, b'{"id":1,"method":"Debugger.enable"}'))
            time.sleep(0.3)
            check(waiting.count("hello: loaded", waiting.out) == 0, "the game waited for the front-end")
            run_frame = frame(0x81, b'{"id":2,"method":"Runtime.runIfWaitingForDebugger"}')
            s.sendall(run_frame[:9])
            time.sleep(0.05)
            s.sendall(run_frame[9:])
            check(waiting.wait_for("hello: loaded", lines=waiting.out), "the game ran once the front-end asked")
    waiting.finish("waiting run with a front-end")

    # Nobody comes: the run's stop releases the wait.
    alone = Run(HELLO, 2, "_rt_game_env_debug_enable_debugger_waiting=true")
    alone.finish("waiting run without a front-end")
    sys.exit(1 if debugger_support.failures else 0)


main()
