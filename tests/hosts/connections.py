#!/usr/bin/env python3
"""vxgrid-serve's connection limits, over raw sockets on loopback.

  connections.py flood PORT COUNT LIMIT
      COUNT connections opened and held from 127.0.0.2 while a client on 127.0.0.1 pages
      normally, a new connection for each request: every one of its requests is answered, and
      the held connections beyond LIMIT (the limit per address) are closed at once.
  connections.py total PORT COUNT LIMIT
      COUNT connections held from 127.0.0.2: all but LIMIT (the limit in all) closed at once.
The server must serve the demo database's customers and have a read timeout far above the
seconds this takes, so that no held connection is closed for its deadline.
"""
import selectors
import socket
import sys
import threading
import time

HOST = "127.0.0.1"
FLOOD = "127.0.0.2"


def hold(port, count):
    """count connections from FLOOD, none sending anything."""
    held = []
    for _ in range(count):
        s = socket.socket()
        s.bind((FLOOD, 0))
        s.connect((HOST, port))
        s.setblocking(False)
        held.append(s)
    return held


def closed_ones(held, want, seconds):
    """The connections the server closed, waited for until there are want of them (or seconds
    have passed): a closed one reads as the end, or as reset."""
    sel = selectors.DefaultSelector()
    for s in held:
        sel.register(s, selectors.EVENT_READ)
    closed = set()
    end = time.monotonic() + seconds
    while len(closed) < want and time.monotonic() < end:
        for key, _ in sel.select(timeout=0.2):
            s = key.fileobj
            try:
                data = s.recv(1)
            except BlockingIOError:
                continue
            except ConnectionResetError:
                data = b""
            if data:
                raise AssertionError(f"a held connection was sent {data!r}")
            closed.add(s)
            sel.unregister(s)
    sel.close()
    return closed


def page(port, n):
    """Page n of the customers on a connection of its own: the status, or the error."""
    target = f"/?GName=Grid1&GRPP=5&GPage={n}"
    try:
        with socket.create_connection((HOST, port), timeout=10) as s:
            s.sendall(f"GET {target} HTTP/1.1\r\nHost: {HOST}:{port}\r\nConnection: close\r\n\r\n".encode())
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
    except OSError as e:
        return f"{target}: {e}"
    if not data.startswith(b"HTTP/1.1 200 ") or b"</HTML>" not in data:
        return f"{target}: {data[:60]!r}"
    return None


def flood(port, count, limit):
    failures = []
    answered = [0]
    stop = threading.Event()

    def normal():
        n = 0
        while not stop.is_set():
            problem = page(port, n % 3 + 1)
            if problem:
                failures.append(problem)
                return
            answered[0] += 1
            n += 1

    client = threading.Thread(target=normal)
    client.start()
    start = time.monotonic()
    held = []
    try:
        held = hold(port, count)
        opened = time.monotonic() - start
        closed = closed_ones(held, count - limit, 30)
        # The rest stays open: nothing more is closed within a second.
        time.sleep(1)
        late = closed_ones([s for s in held if s not in closed], 1, 0.5)
        before = answered[0]
        time.sleep(1)  # the client pages on beside the held connections
    finally:
        stop.set()
        client.join()
        for s in held:
            s.close()
    print(f"flood: {count} connections from {FLOOD} opened in {opened:.1f} s, {len(closed)} closed at once, "
          f"{count - len(closed) - len(late)} held; {answered[0]} pages from {HOST} answered")
    if len(closed) != count - limit or late:
        failures.append(f"{len(closed)} + {len(late)} closed, want {count - limit}")
    if answered[0] == 0 or answered[0] == before:
        failures.append("the normal client was not answered beside the held connections")
    return failures


def total(port, count, limit):
    held = hold(port, count)
    try:
        closed = closed_ones(held, count - limit, 10)
        time.sleep(0.5)
        late = closed_ones([s for s in held if s not in closed], 1, 0.5)
    finally:
        for s in held:
            s.close()
    # Threads that accept at the same moment may each let one connection past the count (the
    # server runs two here): up to two fewer closed is within the limit's promise.
    if not count - limit - 2 <= len(closed) <= count - limit or late:
        return [f"total: {len(closed)} + {len(late)} of {count} closed, want {count - limit} (at most 2 fewer)"]
    return []


if __name__ == "__main__":
    mode, port, count, limit = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    problems = flood(port, count, limit) if mode == "flood" else total(port, count, limit)
    for p in problems:
        print("FAIL:", p)
    sys.exit(1 if problems else 0)
