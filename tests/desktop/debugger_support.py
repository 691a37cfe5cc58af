"""What the debugger checks share: a `vantri run` of a game package with the debugger on a free
port, its log and output, its target id (random for every run, read from /json/list), raw
connections, HTTP answers and WebSocket frames.
    from debugger_support import Run, check, ...      (the checks beside it import it)
check() prints one FAIL line per failed check; `failures` counts them."""
import base64
import json
import os
import socket
import subprocess
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HELLO = os.path.join(TOP, "examples/hello")
FIXED_TARGET = "00010002-0003-4004-8005-000600070008"  # the id every run had before it was random
FAILURE = (b"HTTP/1.0 400 Bad Request\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"
           b"WebSockets request was expected\r\n")
CLOSE_FRAME = b"\x88\x00"
failures = 0


def check(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL: " + what, flush=True)
    return ok


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Run:
    """One `vantri run` of a game package with the debugger on a free port (or the one given)."""

    def __init__(self, package, seconds, *options, port=None):
        self.port = port or free_port()
        self.seconds = seconds
        self.started = time.monotonic()
        args = [os.path.join(TOP, "vantri"), "run", package, "--seconds", str(seconds),
                "--option", "_rt_game_env_debug_enable_debugger_port=%d" % self.port]
        for o in options:
            args += ["--option", o]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out, self.err = [], []
        self.lock = threading.Lock()
        for stream, lines in ((self.proc.stdout, self.out), (self.proc.stderr, self.err)):
            threading.Thread(target=self._collect, args=(stream, lines), daemon=True).start()

    def _collect(self, stream, lines):
        for line in stream:
            with self.lock:
                lines.append(line.decode(errors="replace").rstrip("\n"))

    def count(self, text, lines=None):
        with self.lock:
            return sum(text in line for line in (self.err if lines is None else lines))

    def wait_for(self, text, n=1, lines=None, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.count(text, lines) >= n:
                return True
            time.sleep(0.02)
        return False

    def finish(self, name, grace=30):
        """The run must end by itself (its budget, then at most `grace` seconds); a hang is killed
        and reported. The run's seconds from start to end, or None for a hang."""
        try:
            status = self.proc.wait(timeout=max(1, self.seconds + grace - (time.monotonic() - self.started)))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            check(False, "%s: the run did not end after its budget" % name)
            return None
        took = time.monotonic() - self.started
        time.sleep(0.1)
        check(self.count("closed with handles") == 0, "%s: a loop closed with handles open" % name)
        if not check(status == 0, "%s: exit status %d" % (name, status)):
            with self.lock:
                print("\n".join("  | " + line for line in self.err[-40:]))
        return took


def connect(port, family=socket.AF_INET):
    s = socket.socket(family)
    s.settimeout(10)
    s.connect(("::1" if family == socket.AF_INET6 else "127.0.0.1", port))
    return s


def read_all(s):
    data = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
    except socket.timeout:
        return data + b"<timeout>"


def read_answer(s):
    """One HTTP answer: its head and its Content-Length body."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(1)
        if not chunk:
            return data
        data += chunk
    head = data.decode()
    for line in head.split("\r\n"):
        if line.lower().startswith("content-length:"):
            n = int(line.split(":")[1])
            while len(data) < len(head) + n:
                data += s.recv(len(head) + n - len(data))
    return data


def raw_request(port, path, host="127.0.0.1", extra=""):
    """The answer; a failure answer with all that follows until the server closes."""
    with connect(port) as s:
        host_line = "" if host is None else "Host: %s\r\n" % host
        s.sendall(("GET %s HTTP/1.1\r\n%s%s\r\n" % (path, host_line, extra)).encode())
        answer = read_answer(s)
        return answer + read_all(s) if answer.startswith(b"HTTP/1.0 400 ") else answer


def curl(*args):
    return subprocess.run(["curl", "-s", "--max-time", "10"] + list(args), stdout=subprocess.PIPE).stdout


def frame(first, payload=b"", masked=True):
    n = len(payload)
    mask_bit = 0x80 if masked else 0
    head = bytes([first])
    if n <= 125:
        head += bytes([mask_bit | n])
    elif n <= 0xFFFF:
        head += bytes([mask_bit | 126]) + n.to_bytes(2, "big")
    else:
        head += bytes([mask_bit | 127]) + n.to_bytes(8, "big")
    if not masked:
        return head + payload
    key = b"\x11\x22\x33\x44"
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


def declared(length):
    return b"\x81" + bytes([0x80 | 127]) + length.to_bytes(8, "big") + b"\x01\x02\x03\x04"


def target_id(port):
    """The id of the one target /json/list gives (None when there is none)."""
    try:
        with connect(port) as s:
            s.sendall(b"GET /json/list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            answer = read_answer(s)
        targets = json.loads(answer[answer.find(b"\r\n\r\n") + 4:])
        return targets[0]["id"] if len(targets) == 1 else None
    except (OSError, ValueError, KeyError, IndexError):
        return None


def send_upgrade(port, target, extra=""):
    """An upgrade request for that target id, with further header lines; the connection and the
    answer's head."""
    s = connect(port)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall(("GET /%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n%s\r\n" % (target, port, key, extra)).encode())
    return s, read_answer(s)


def raw_upgrade(port):
    """A raw WebSocket session with the listed target; retried while an earlier one is still
    ending."""
    for _ in range(250):
        s, head = send_upgrade(port, target_id(port))
        if head.startswith(b"HTTP/1.1 101 "):
            return s
        s.close()
        time.sleep(0.02)
    check(False, "no raw upgrade accepted")
    return None


