#!/usr/bin/python3
"""The debugger agent of a game run by `./vantri run --option
_rt_game_env_debug_enable_debugger_port=PORT`, with real clients: a websockets client (answers
while the game is idle, the game's global and scripts, a breakpoint in a timer callback, a local
read there, the console, the inspector's timers, 20 pauses while the timers run whose every
frame's script was announced and reads, malformed messages, SIGUSR1, leaving while paused,
ending with a client attached), `node inspect` (exec, sb, cont, pause, next past the end of a
timer callback), a start that waits for the front-end, a game that ends while paused and a port
already in use.
    debugger_agent_check.py     (VANTRI_BUILD_DIR names the build; run by the .sh beside)
Prints one FAIL line per failed check; the exit status is 1 when any failed."""
import asyncio
import contextlib
import json
import os
import pty
import re
import select
import signal
import socket
import sys
import time

import websockets

import debugger_support
from debugger_support import TOP, Run, check, curl, target_id

PACKAGE = os.path.join(TOP, "tests/desktop/packages/debugger")
NODE = "/usr/bin/node"
with open(os.path.join(PACKAGE, "game.js")) as f:
    LINES = f.readlines()
TICK_LINE = next(i for i, line in enumerate(LINES) if "TICK_LINE:" in line)  # 0-based
LAST_TICK_LINE = next(i for i, line in enumerate(LINES) if "LAST_TICK_LINE:" in line)
LOADED = "debugger game loaded"


class Client:
    """A protocol session over websockets: numbered calls; notifications read meanwhile are kept,
    and the url of every script announced (Debugger.scriptParsed) by its id in `scripts`."""

    def __init__(self, ws):
        self.ws = ws
        self.last = 0
        self.seen = []
        self.scripts = {}

    async def recv(self, timeout=10):
        m = json.loads(await asyncio.wait_for(self.ws.recv(), timeout))
        if m.get("method") == "Debugger.scriptParsed":
            self.scripts[m["params"]["scriptId"]] = m["params"]["url"]
        return m

    async def call(self, method, **params):
        self.last += 1
        await self.ws.send(json.dumps({"id": self.last, "method": method, "params": params}))
        return await self.answer(self.last)

    async def answer(self, id_):
        while True:
            m = await self.recv()
            if m.get("id") == id_:
                return m
            self.seen.append(m)

    async def note(self, method, where=lambda m: True, timeout=10):
        """The first notification of that method (a kept one first) that matches."""
        for m in self.seen:
            if m.get("method") == method and where(m):
                self.seen.remove(m)
                return m
        end = time.monotonic() + timeout
        while True:
            m = await self.recv(max(0.1, end - time.monotonic()))
            if m.get("method") == method and where(m):
                return m
            self.seen.append(m)

    async def raw(self, text):
        """The answer (the first message that is no notification) to a text sent as it is."""
        await self.ws.send(text)
        while True:
            m = await self.recv()
            if "method" not in m:
                return m
            self.seen.append(m)


def ws_url(port):
    return "ws://127.0.0.1:%d/%s" % (port, target_id(port))


@contextlib.asynccontextmanager
async def attach(port):
    """A websockets session; retried while an earlier one is still ending."""
    ws = None
    for _ in range(250):
        try:
            ws = await websockets.connect(ws_url(port), open_timeout=10, close_timeout=2, max_size=None)
            break
        except (websockets.exceptions.InvalidHandshake, OSError):
            await asyncio.sleep(0.02)
    if ws is None:
        ws = await websockets.connect(ws_url(port), open_timeout=10)
    try:
        yield ws
    finally:
        await ws.close()


def value(answer):
    return answer.get("result", {}).get("result", {}).get("value")


async def evaluate(c, expression):
    return value(await c.call("Runtime.evaluate", expression=expression))


async def check_session(run):
    port = run.port
    listed = json.loads(curl("http://127.0.0.1:%d/json/list" % port) or b"[]")
    check(len(listed) == 1 and listed[0]["webSocketDebuggerUrl"] == ws_url(port), "the target is listed: %r" % listed)
    async with attach(port) as ws:
        c = Client(ws)
        # The game sits idle: no timer of its own, no script running.
        check(await evaluate(c, "6*7") == 42, "Runtime.evaluate of 6*7 answers 42 while the game is idle")
        check(await evaluate(c, "debugAnswer") == "forty-two", "a global the game set")
        await c.call("Debugger.enable")
        game = await c.note("Debugger.scriptParsed", lambda m: m["params"]["url"].endswith("game.js"))
        script_id = game["params"]["scriptId"]
        # The inspector's own timers run on the game thread's loop while the game is idle.
        await c.call("HeapProfiler.startTrackingHeapObjects")
        updates = await c.note("HeapProfiler.heapStatsUpdate")
        check("statsUpdate" in updates["params"], "heap statistics arrive from the inspector's timer")
        await c.call("HeapProfiler.stopTrackingHeapObjects")

        await c.call("Runtime.enable")
        check(await evaluate(c, "startTicking()") == "ticking", "the game starts ticking")
        logged = await c.note("Runtime.consoleAPICalled",
                              lambda m: str(m["params"]["args"][0].get("value", "")).startswith("tick "))
        check(logged["params"]["type"] == "log", "console.log of the game arrives as Runtime.consoleAPICalled")

        bp = await c.call("Debugger.setBreakpointByUrl", lineNumber=TICK_LINE, url="game.js")
        paused = await c.note("Debugger.paused")
        top = paused["params"]["callFrames"][0]
        check(top["location"]["scriptId"] == script_id and top["location"]["lineNumber"] == TICK_LINE,
              "paused in game.js at line %d: %r" % (TICK_LINE, top["location"]))
        local = value(await c.call("Debugger.evaluateOnCallFrame", callFrameId=top["callFrameId"], expression="local"))
        ticks = value(await c.call("Debugger.evaluateOnCallFrame", callFrameId=top["callFrameId"], expression="ticks"))
        check(local == ticks * 2 + 1, "a local read at the breakpoint: local %r, ticks %r" % (local, ticks))
        await c.call("Debugger.removeBreakpoint", breakpointId=bp["result"]["breakpointId"])
        await c.call("Debugger.resume")
        await c.note("Debugger.resumed")
        await c.note("Runtime.consoleAPICalled",
                     lambda m: m["params"]["args"][0].get("value") == "tick %d local %d" % (ticks + 1, local))
        check(await evaluate(c, "ticks") > ticks, "the game goes on after the resume")

        # Pauses while the timers run land in the runtime's timer dispatch or in the game's
        # callback: every frame's script was announced with its url, and its source reads.
        urls = set()
        for i in range(20):
            await c.call("Debugger.pause")
            paused = await c.note("Debugger.paused")
            for f in paused["params"]["callFrames"]:
                sid = f["location"]["scriptId"]
                check(c.scripts.get(sid), "pause %d: a frame in script %s, announced as %r" % (i, sid, c.scripts.get(sid)))
                urls.add(c.scripts.get(sid))
                source = await c.call("Debugger.getScriptSource", scriptId=sid)
                check(source.get("result", {}).get("scriptSource"), "pause %d: script %s reads: %r" % (i, sid, source))
            await c.call("Debugger.resume")
            await c.note("Debugger.resumed")
        check(any(u and u.endswith("rt-script/_jsb-runtime.js") for u in urls),
              "the runtime script is among the paused frames' scripts: %r" % urls)

        # Malformed messages get V8's answers; the game goes on.
        for text, code in (("{not json", -32700), ("[1,2]", -32600), ('{"id":1}', -32600),
                           ('{"id":"one","method":"Runtime.evaluate"}', -32600),
                           ('{"id":2,"method":"No.such"}', -32601),
                           ('{"id":3,"method":"Runtime.evaluate","params":{"expression":5}}', -32602)):
            answer = await c.raw(text)
            check(answer.get("error", {}).get("code") == code, "%s answered with %d: %r" % (text, code, answer))
        check(await evaluate(c, "6*7") == 42, "answers go on after malformed messages")

        # SIGUSR1 changes nothing.
        run.proc.send_signal(signal.SIGUSR1)
        await asyncio.sleep(0.3)
        check(await evaluate(c, "'after the signal'") == "after the signal", "the session answers after SIGUSR1")
        check(run.count("Debugger listening...") == 1, "SIGUSR1 started nothing new")

        # The front-end leaves while the game is paused.
        await c.call("Debugger.pause")
        await c.note("Debugger.paused")
    async with attach(port) as ws:
        c = Client(ws)
        before = await evaluate(c, "ticks")
        await asyncio.sleep(0.3)
        check(await evaluate(c, "ticks") > before, "the game resumed when the paused front-end left")
        # This one stays attached until the run ends.
        closed_at = None
        try:
            await asyncio.wait_for(ws.wait_closed(), run.seconds + 30)
            closed_at = time.monotonic()
        except asyncio.TimeoutError:
            pass
        check(closed_at is not None, "the end of the game closed the attached session")


def node_inspect(port, steps, stop_on=None):
    """Drives `node inspect 127.0.0.1:PORT` through a pty: each step sends a line (or pauses for a
    float's seconds) and waits for a pattern. Returns the output of each step (None from the first
    that timed out on); with `stop_on`, the steps end after the first output holding it."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(NODE, [NODE, "inspect", "127.0.0.1:%d" % port])
    outputs, buf = [], b""
    try:
        for line, pattern in steps:
            if isinstance(line, float):  # a pause between two steps
                time.sleep(line)
                outputs.append("")
                continue
            if line is not None:
                os.write(fd, line.encode() + b"\n")
            end = time.monotonic() + 30
            while not re.search(pattern, buf) and time.monotonic() < end:
                ready, _, _ = select.select([fd], [], [], 0.1)
                if ready:
                    try:
                        buf += os.read(fd, 4096)
                    except OSError:
                        break
            found = re.search(pattern, buf)
            if not found:
                outputs.append(None)
                print("  | node inspect: %r" % buf[-3000:])
                break
            outputs.append(buf[:found.end()].decode(errors="replace"))
            if stop_on is not None and stop_on in outputs[-1] and len(outputs) > 1:
                break
            buf = buf[found.end():]
    finally:
        try:
            os.write(fd, b".exit\n")
        except OSError:
            pass
        for _ in range(50):
            if os.waitpid(pid, os.WNOHANG)[0] != 0:
                break
            time.sleep(0.05)
        else:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(fd)
    return outputs


def check_node_inspect():
    if not os.access(NODE, os.X_OK):
        print("node inspect skipped: %s is absent" % NODE)
        return
    # A long budget for a loaded machine; the last step ends the game.
    run = Run(PACKAGE, 180)
    if check(run.wait_for("Debugger listening..."), "node inspect run: the endpoint starts"):
        prompt = rb"debug> "
        stop = rb"break in (\S+):(\d+)\s"  # after a step or a pause; its listing and prompt follow
        last = LAST_TICK_LINE + 1
        steps = [
            (None, prompt),
            ("exec 6*7", prompt),
            # The breakpoint before the timer: set while the timer runs, its break may come before
            # the answer to sb is printed, which the step waiting for that answer would take.
            ("sb('game.js', %d)" % (TICK_LINE + 1), prompt),
            ("exec startTicking()", prompt),
            (None, rb"break in game\.js:%d" % (TICK_LINE + 1)),
            (None, prompt),
            ("exec local", prompt),
            ("cb('game.js', %d)" % (TICK_LINE + 1), prompt),
            ("cont", prompt),
            # A pause while the timers run, then steps past the end of a timer callback.
            ("pause", stop),
            (None, prompt),
            ("sb('game.js', %d)" % last, prompt),
            ("cont", stop),
            ("next", stop),
            ("next", stop),
            (None, prompt),
            ("cb('game.js', %d)" % last, prompt),
            ("cont", prompt),
            ("exec stopTicking() > 0", prompt),
            ("exec endGame()", rb"ending"),
        ]
        out = node_inspect(run.port, steps)
        out += [None] * (len(steps) - len(out))
        check(out[0] is not None and "ok" in out[0], "node inspect attaches: %r" % out[0])
        check(out[1] is not None and "42" in out[1], "exec 6*7 prints 42: %r" % out[1])
        check(out[4] is not None, "a breakpoint set with sb stops there")
        check(out[6] is not None and re.search(r"\d", out[6]), "exec reads a local at the breakpoint: %r" % out[6])

        def stopped_in(o):
            found = o and re.search(r"break in (\S+):(\d+)\s", o)
            return (found.group(1), int(found.group(2))) if found else None
        where = stopped_in(out[9])
        check(where is not None and where[0] != "[unknown]", "pause stops in a known script: %r" % out[9])
        check(stopped_in(out[12]) == ("game.js", last), "cont stops at the callback's last line: %r" % out[12])
        check(stopped_in(out[13]) == ("game.js", last + 1), "next stops at the callback's end: %r" % out[13])
        out_of = stopped_in(out[14])
        check(out_of is not None and out_of[0].endswith("rt-script/_jsb-runtime.js"),
              "next past the callback's end stops in the runtime's timer dispatch: %r" % out[14])
        check(out[18] is not None and "true" in out[18], "cont lets the game go on: %r" % out[18])
        check(not any(o and "internal error" in o for o in out), "node inspect reported no internal error")
    run.finish("node inspect run")

    # With the wait flag: node inspect waits for each answer before it asks to run.
    waiting = Run(PACKAGE, 15, "_rt_game_env_debug_enable_debugger_waiting=true")
    if check(waiting.wait_for("Debugger listening..."), "waiting node inspect run: the endpoint starts"):
        time.sleep(0.3)
        check(waiting.count(LOADED, waiting.out) == 0, "the waiting game did not load before node inspect came")
        # The game loads once node inspect asks it to run: ask until its script has run.
        out = node_inspect(waiting.port, [(None, rb"debug> ")] +
                           [("exec typeof debugAnswer", rb"debug> "), (0.25, None)] * 20, stop_on="string")
        check(any(o is not None and "string" in o for o in out[1:]),
              "node inspect attaches to a waiting game, which then runs: %r" % out[:3])
    waiting.finish("waiting node inspect run")


async def check_waiting_start():
    run = Run(PACKAGE, 8, "_rt_game_env_debug_enable_debugger_waiting=true")
    if check(run.wait_for("Debugger listening..."), "waiting run: the endpoint starts"):
        async with attach(run.port) as ws:
            c = Client(ws)
            # Answered while the start waits; the game's scripts have not run.
            await c.call("Runtime.enable")
            check(await evaluate(c, "typeof debugAnswer") == "undefined", "the entry script waits for the front-end")
            check(run.count(LOADED, run.out) == 0, "nothing of the game ran before the front-end asked")
            await c.call("Runtime.runIfWaitingForDebugger")
            loaded = await c.note("Runtime.consoleAPICalled", lambda m: m["params"]["args"][0].get("value") == LOADED)
            check(loaded is not None, "the game runs once the front-end asks to run")
            check(await evaluate(c, "debugAnswer") == "forty-two", "the game's global after the run")
    run.finish("waiting run")


async def check_end_while_paused():
    run = Run(PACKAGE, 4)
    if check(run.wait_for("Debugger listening..."), "paused run: the endpoint starts"):
        async with attach(run.port) as ws:
            c = Client(ws)
            await c.call("Debugger.enable")
            await evaluate(c, "startTicking()")
            await c.call("Debugger.setBreakpointByUrl", lineNumber=TICK_LINE, url="game.js")
            await c.note("Debugger.paused")
            took = run.finish("a run that ends while paused", grace=5)
            check(took is not None, "the run ended within a few seconds of its budget while paused")


def check_port_in_use():
    blockers = []
    port = None
    for _ in range(20):
        port = debugger_support.free_port()
        try:
            for family, address in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
                s = socket.socket(family)
                blockers.append(s)
                s.bind((address, port))
                s.listen(1)
            break
        except OSError:
            for s in blockers:
                s.close()
            blockers = []
    run = Run(PACKAGE, 2, port=port)
    run.finish("a run whose port is in use")
    for s in blockers:
        s.close()
    check(run.count("Starting inspector on 0.0.0.0:%d failed: address already in use" % port) == 1,
          "the failed start is logged")
    check(run.count(LOADED, run.out) == 1, "the game ran without a debugger")


def main():
    run = Run(PACKAGE, 12)
    if check(run.wait_for("Debugger listening..."), "the endpoint starts"):
        asyncio.run(check_session(run))
    took = run.finish("the run with a client attached", grace=5)
    check(took is not None, "the run with a client attached ended within a few seconds of its budget")
    check_node_inspect()
    asyncio.run(check_waiting_start())
    asyncio.run(check_end_while_paused())
    check_port_in_use()
    sys.exit(1 if debugger_support.failures else 0)


main()
