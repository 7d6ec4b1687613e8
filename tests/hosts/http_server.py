#!/usr/bin/env python3
"""vxgrid-serve under hostile HTTP, over raw sockets on loopback.

  http_server.py checks PORT PID   malformed framing, limits, methods, Host names, pipelining,
                                   short bodies, read deadlines and 64 slow clients
  http_server.py load PORT PID SECONDS REQUESTS
                                   64 slow connections held open while 4 clients page and sort:
                                   every answer correct, the server's memory flat
The server must run with --read-timeout 2 --allow-host grid.test and the demo database
(--table customers).
"""
import os
import re
import socket
import sys
import threading
import time

HOST = "127.0.0.1"
# The slow clients come from an address of their own: the server holds at most 64 connections
# from one address, and the normal clients' requests must not count against them.
SLOW = "127.0.0.2"


def connect(port, timeout=10, source=None):
    s = socket.create_connection((HOST, port), timeout=timeout, source_address=(source, 0) if source else None)
    s.settimeout(timeout)
    return s


def read_response(s, buffered=b""):
    """One response from s (after buffered bytes): (status, headers, body, rest). status 0 when the
    connection closed before a status line."""
    data = buffered
    while b"\r\n\r\n" not in data:
        try:
            chunk = s.recv(65536)
        except (socket.timeout, ConnectionResetError):
            chunk = b""
        if not chunk:
            return 0, {}, data, b""
        data += chunk
    head, data = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0"))
    while len(data) < length:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    return status, headers, data[:length], data[length:]


def exchange(port, raw, timeout=10):
    with connect(port, timeout) as s:
        s.sendall(raw)
        return read_response(s)


def get(port, target, host="localhost", timeout=10):
    return exchange(port, f"GET {target} HTTP/1.1\r\nHost: {host}\r\nConnection: close\r\n\r\n".encode(), timeout)


FORM = "Content-Type: application/x-www-form-urlencoded\r\n"


def checks(port):
    failures = []

    def expect(name, got, want):
        if got != want:
            failures.append(f"{name}: got {got!r}, want {want!r}")

    h = f"Host: 127.0.0.1:{port}\r\n"
    # name, request, status. A refusal comes before the body is read: none of these bodies is sent.
    cases = [
        ("length above the limit", f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 1000000000000000\r\n\r\n", 413),
        ("two lengths", f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 3\r\nContent-Length: 30\r\n\r\na=1", 400),
        ("the same length twice", f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 3\r\nContent-Length: 3\r\n\r\na=1", 400),
        ("length not a number", f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 3x\r\n\r\na=1", 400),
        ("unknown coding", f"POST / HTTP/1.1\r\n{h}{FORM}Transfer-Encoding: zzz\r\n\r\na=1", 400),
        ("coding and length", f"POST / HTTP/1.1\r\n{h}{FORM}Transfer-Encoding: chunked\r\nContent-Length: 8\r\n\r\n3\r\na=1\r\n0\r\n\r\n", 400),
        ("bad chunk size", f"POST / HTTP/1.1\r\n{h}{FORM}Transfer-Encoding: chunked\r\n\r\nzz\r\na=1\r\n0\r\n\r\n", 400),
        ("chunked form", f"POST / HTTP/1.1\r\n{h}{FORM}Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n8\r\nGName=Gr\r\n3\r\nid1\r\n0\r\n\r\n", 200),
        ("PUT", f"PUT / HTTP/1.1\r\n{h}Content-Length: 0\r\n\r\n", 405),
        ("DELETE", f"DELETE / HTTP/1.1\r\n{h}\r\n", 405),
        ("OPTIONS", f"OPTIONS * HTTP/1.1\r\n{h}\r\n", 405),
        ("foreign host", "GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n", 400),
        ("foreign host with our port", f"GET / HTTP/1.1\r\nHost: attacker.test:{port}\r\n\r\n", 400),
        ("no host in HTTP/1.1", "GET / HTTP/1.1\r\n\r\n", 400),
        ("two hosts", f"GET / HTTP/1.1\r\n{h}Host: evil.example\r\n\r\n", 400),
        ("localhost", f"GET / HTTP/1.1\r\nHost: LocalHost:{port}\r\nConnection: close\r\n\r\n", 200),
        ("the bound address", f"GET / HTTP/1.1\r\n{h}Connection: close\r\n\r\n", 200),
        ("a name given with --allow-host", "GET / HTTP/1.1\r\nHost: grid.test\r\nConnection: close\r\n\r\n", 200),
        ("HTTP/1.0 without a host", "GET / HTTP/1.0\r\n\r\n", 200),
    ]
    for name, raw, want in cases:
        status, headers, _, _ = exchange(port, raw.encode())
        expect(name, status, want)
        if want == 405:
            expect(name + ": Allow", headers.get("allow"), "GET, HEAD, POST")

    # Pipelined requests are answered, in order, on one connection.
    with connect(port) as s:
        s.sendall(f"GET /img/GTab.gif HTTP/1.1\r\n{h}\r\nGET /t/orders HTTP/1.1\r\n{h}\r\n"
                  f"GET /nope HTTP/1.1\r\n{h}Connection: close\r\n\r\n".encode())
        rest = b""
        got = []
        for _ in range(3):
            status, headers, body, rest = read_response(s, rest)
            got.append((status, headers.get("content-type", "").split(";")[0]))
        expect("pipelined", got, [(200, "image/gif"), (200, "text/html"), (404, "text/html")])

    # A body shorter than announced is never acted on: the connection is closed at the deadline
    # without an answer.
    with connect(port, timeout=15) as s:
        s.sendall(f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 5000\r\n\r\nGName=Grid1&GNEXT.x=1&GNEXT.y=1".encode())
        status, _, _, _ = read_response(s)
        expect("short body", status, 0)

    # Headers sent a byte at a time are cut off at the deadline (2 s here), however steady.
    with connect(port) as s:
        start = time.monotonic()
        closed = False
        for c in f"GET / HTTP/1.1\r\n{h}X-Slow: {'a' * 200}".encode():
            try:
                s.sendall(bytes([c]))
            except (BrokenPipeError, ConnectionResetError):
                closed = True
                break
            time.sleep(0.05)
            if time.monotonic() - start > 8:
                break
        expect("slow headers cut off", closed, True)

    # 64 slow clients hold connections open; a normal request is still answered.
    slow = []
    for i in range(64):
        s = connect(port, source=SLOW)
        s.sendall(f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 100\r\n\r\nGName".encode())
        slow.append(s)
    status, _, body, _ = get(port, "/", timeout=5)
    expect("a request beside 64 slow clients", status, 200)
    for s in slow:
        s.close()
    return failures


# ---- the load test ----

VIEWS = [f"/?GName=Grid1&GRPP=5&GPage={page}" + (f"&GSort{order}_1.x=0&GSort{order}_1.y=0" if order else "")
         for page in (1, 2, 3) for order in ("", "ASC", "DESC")]


def rows(body):
    """The grid's first rows, the part of a page that must match."""
    text = body.decode("utf-8", "replace")
    cells = re.findall(r"<TD[^>]*>([^<]*)</TD>", text)
    return cells[:40]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def load(port, pid, seconds, requests):
    h = f"Host: 127.0.0.1:{port}\r\n"
    expected = {}
    for view in VIEWS:
        status, _, body, _ = get(port, view)
        if status != 200 or not rows(body):
            return [f"{view}: status {status} before the load"]
        expected[view] = rows(body)
    stop = threading.Event()
    failures = []
    counts = [0] * 4
    slowest = [0.0] * 4  # the longest wait of each normal client for an answer, in seconds
    lock = threading.Lock()

    def slow_client():
        # Headers a few bytes at a time; a connection cut at the deadline is opened again.
        while not stop.is_set():
            try:
                with connect(port, source=SLOW) as s:
                    for c in f"POST / HTTP/1.1\r\n{h}{FORM}Content-Length: 50\r\n\r\n".encode():
                        if stop.is_set():
                            return
                        s.sendall(bytes([c]))
                        time.sleep(0.3)
            except OSError:
                pass

    def normal_client(n):
        i = n
        with connect(port) as s:
            while not stop.is_set():
                view = VIEWS[i % len(VIEWS)]
                i += 1
                try:
                    sent = time.monotonic()
                    s.sendall(f"GET {view} HTTP/1.1\r\n{h}\r\n".encode())
                    status, _, body, rest = read_response(s)
                    slowest[n] = max(slowest[n], time.monotonic() - sent)
                except OSError as e:
                    status, body, rest = f"error {e}", b"", b""
                if status != 200 or rows(body) != expected[view] or rest:
                    with lock:
                        failures.append(f"{view}: status {status}, rows {'match' if status == 200 and rows(body) == expected[view] else 'differ'}")
                    return
                counts[n] += 1

    slow = [threading.Thread(target=slow_client) for _ in range(64)]
    for t in slow:
        t.start()
    time.sleep(1)
    # Memory is measured once the server has settled: after the first tenth of the requests.
    normal = [threading.Thread(target=normal_client, args=(n,)) for n in range(4)]
    start = time.monotonic()
    for t in normal:
        t.start()
    while sum(counts) < requests // 10 and not failures and time.monotonic() - start < seconds:
        time.sleep(0.05)
    before = rss_kib(pid)
    # Both the time and the number of requests, within a generous bound for a slow machine.
    while (time.monotonic() - start < seconds or sum(counts) < requests) and not failures \
            and time.monotonic() - start < 10 * seconds + 300:
        time.sleep(0.1)
    stop.set()
    for t in normal + slow:
        t.join()
    after = rss_kib(pid)
    done = sum(counts)
    elapsed = time.monotonic() - start
    print(f"load: {done} requests in {elapsed:.1f} s beside 64 slow connections "
          f"({done / elapsed:.0f}/s), slowest answer {max(slowest):.3f} s; "
          f"RSS {before} KiB after {requests // 10}, {after} KiB at the end")
    if done == 0:
        failures.append("no request answered")
    # Flat: the growth after warm-up stays within a few megabytes, however many requests ran.
    # (Not under the address sanitizer, whose quarantine holds freed memory on purpose.)
    if after - before > 8 * 1024 and not os.environ.get("VXGRID_SANITIZED"):
        failures.append(f"RSS grew from {before} to {after} KiB")
    return failures


if __name__ == "__main__":
    mode, port, pid = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    if mode == "checks":
        problems = checks(port)
    else:
        problems = load(port, pid, float(sys.argv[4]), int(sys.argv[5]))
    for p in problems:
        print("FAIL:", p)
    sys.exit(1 if problems else 0)
