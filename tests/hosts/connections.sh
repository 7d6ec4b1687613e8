#!/usr/bin/env bash
# vxgrid-serve's connections: 10,000 held from one address beside a client that pages from
# another, the limit in all, a stop on SIGTERM within a second while a request is stuck, and
# the number of threads.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: connections.sh BUILD_DIR}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
source "$repo/tests/hosts/lib.sh"
host_test_init connections
fail=0
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null
port_of() { local p=${1##*:}; echo "${p%/}"; }

# ---- threads ----
# Captured first: grep -q stops reading at its match, and with pipefail the writer's SIGPIPE would count as a failure.
help=$("$serve" --help)
grep -q -- "--threads N" <<<"$help" || { echo "FAIL: --help does not list --threads"; fail=1; }
start_serve three --threads 3 --table customers "$work/demo.db"
grep -q "^vxgrid-serve: 3 threads," "$work/serve-three.out" || { echo "FAIL: --threads 3:"; cat "$work/serve-three.out"; fail=1; }
stop_serve "$served_pid"
start_serve cores --table customers "$work/demo.db"
grep -q "^vxgrid-serve: $(nproc) threads," "$work/serve-cores.out" || { echo "FAIL: not one thread a core ($(nproc)):"; cat "$work/serve-cores.out"; fail=1; }
stop_serve "$served_pid"

# ---- 10,000 connections held from 127.0.0.2 while 127.0.0.1 pages ----
# The test's own file limit (the held connections); the server raises its own.
count=10000
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt $((count + 200)) ]; then
  count=$(($(ulimit -n) - 200))
  echo "note: the file limit allows $count held connections, not 10,000"
fi
start_serve flood --table customers --read-timeout 120 "$work/demo.db"
python3 "$repo/tests/hosts/connections.py" flood "$(port_of "$flood")" "$count" 64 || fail=1
kill -0 "$served_pid" 2>/dev/null || { echo "FAIL: vxgrid-serve is gone"; cat "$work/serve-flood.err"; fail=1; }
grep -q "connections over the limits" "$work/serve-flood.err" || sleep 6
grep -q "closed [0-9]* connections over the limits" "$work/serve-flood.err" ||
  { echo "FAIL: the closed connections were not logged"; fail=1; }
[ "$(wc -l <"$work/serve-flood.err")" -lt 20 ] || { echo "FAIL: the log was flooded too"; fail=1; }
# Idle, the server stops cleanly (its threads ended, its memory given back: the leak check of the
# sanitizer build runs).
kill -TERM "$served_pid"
code=0
wait "$served_pid" || code=$?
[ "$code" = 0 ] || { echo "FAIL: the idle stop: status $code"; tail "$work/serve-flood.err"; fail=1; }

# ---- the limit in all ----
start_serve total --table customers --read-timeout 120 --threads 2 --max-connections 20 \
    --max-connections-per-address 0 "$work/demo.db"
python3 "$repo/tests/hosts/connections.py" total "$(port_of "$total")" 50 20 || fail=1
stop_serve "$served_pid"

# ---- SIGTERM while a request is stuck ----
# Another process holds the database locked: the page request waits for it in the server.
start_serve stuck --table customers "$work/demo.db"
python3 - "$work/demo.db" "$work/locked" <<'PY' &
import sqlite3, sys, time, os
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
open(sys.argv[2], "w").close()
time.sleep(20)
PY
locker=$!
server_pids+=("$locker")
for _ in $(seq 100); do [ -e "$work/locked" ] && break; sleep 0.1; done
curl -s -o /dev/null -m 30 "${stuck}" &
client=$!
server_pids+=("$client")
# Connections open before the stop: a request they send after it is not taken (503).
python3 - "$(port_of "$stuck")" "$work/termed" >"$work/late.out" <<'PY' &
import os, socket, sys, time
port, signal_file = int(sys.argv[1]), sys.argv[2]
def request(s):
    s.sendall(f"GET /img/GTab.gif HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            return "closed"
        data += chunk
    head, body = data.split(b"\r\n\r\n", 1)
    length = int([l.split(b":")[1] for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")][0])
    while len(body) < length:
        body += s.recv(65536)
    return head.split(b" ")[1].decode()
conns = [socket.create_connection(("127.0.0.1", port), timeout=3) for _ in range(8)]
print("before:", *[request(s) for s in conns], flush=True)
while not os.path.exists(signal_file):
    time.sleep(0.01)
answers = []
for s in conns:
    try:
        answers.append(request(s))
    except OSError:
        answers.append("closed")
print("after:", *answers, flush=True)
PY
late=$!
server_pids+=("$late")
sleep 1
kill -TERM "$served_pid"
start=$(date +%s%N)
# The requests on the open connections go once the server says it has taken the signal (before
# that, one sent at once could still be answered 200).
for _ in $(seq 200); do
  grep -q "stopping: no new requests are taken" "$work/serve-stuck.err" && break
  sleep 0.01
done
touch "$work/termed"
code=0
wait "$served_pid" || code=$?
ms=$((($(date +%s%N) - start) / 1000000))
echo "stopped in $ms ms (status $code) with a request waiting for the database"
[ "$code" = 0 ] && [ "$ms" -lt 1000 ] || { echo "FAIL: the stop took $ms ms, status $code"; cat "$work/serve-stuck.err"; fail=1; }
grep -q "stopping with 1 request unfinished" "$work/serve-stuck.err" ||
  { echo "FAIL: the request was not waiting"; cat "$work/serve-stuck.err"; fail=1; }
wait "$late" || true
echo "connections open before the stop, $(tail -n 1 "$work/late.out")"
grep -q "^before: 200 200 200 200 200 200 200 200$" "$work/late.out" && grep -q "^after:.* 503" "$work/late.out" &&
  ! grep -q "^after:.* 200" "$work/late.out" || { echo "FAIL: requests after the stop:"; cat "$work/late.out"; fail=1; }
kill "$locker" "$client" 2>/dev/null || true
wait "$locker" "$client" 2>/dev/null || true
# The database is whole and the next server serves it.
start_serve after --table customers "$work/demo.db"
curl -s -m 10 "$after" | grep -q "</HTML>" || { echo "FAIL: the database after the stop"; fail=1; }

[ $fail = 0 ] && echo "vxgrid-serve's connections: ok"
exit $fail
