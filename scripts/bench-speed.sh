#!/usr/bin/env bash
# Speed of a grid page against the query that feeds it:
#   bash scripts/bench-speed.sh [BUILD_DIR] [RUNS]
# Builds Release into BUILD_DIR (default build-speed), makes a customers table (10 columns) of
# 100,000 rows and one of 1,000,000 rows, and prints for each case, side by side:
#   - instructions of one whole vxgrid.cgi process and of one `sqlite3 -html` process printing
#     the same rows (valgrind's callgrind, loader included), and their ratio;
#   - wall-time medians of RUNS runs (default 21) of each as a process, and their ratio;
#   - requests per second of vxgrid-serve with 1 and 4 connections (wrk, 3 seconds each);
#   - the bytes of both pages.
# Both hosts run with their defaults (40 rows a page, the page box bounded to 50 pages, global
# sorting, no detail grid, no edit controls); vxgrid.cgi is given the page's settings in the
# query string just as its GET forms send them.
# Not part of the test suite. Installs valgrind and wrk when they are missing. The tables are
# kept in BUILD_DIR/bench-data (or BENCH_DATA), so later runs skip making them. BENCH_NO_BUILD=1
# measures the programs already built in BUILD_DIR as they are (a development build, say).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-speed}
runs=${2:-21}

need=()
command -v valgrind >/dev/null || need+=(valgrind)
command -v wrk >/dev/null || need+=(wrk)
command -v sqlite3 >/dev/null || need+=(sqlite3)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${need[@]}" >/dev/null
fi

if [ "${BENCH_NO_BUILD:-}" != 1 ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVXGRID_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target vxgrid_cgi vxgrid-serve >/dev/null
fi
build=$(cd "$build" && pwd)
cgi="$build/hosts/cgi/vxgrid.cgi"
serve="$build/hosts/serve/vxgrid-serve"

# Ten columns: the rowid, texts (Company unindexed, in no particular order), a date, numbers,
# a Boolean and a memo.
data=${BENCH_DATA:-$build/bench-data}
mkdir -p "$data"
make_table() {  # ROWS FILE
  [ -s "$2" ] && return
  sqlite3 "$2.tmp" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
CREATE TABLE customers (Id INTEGER PRIMARY KEY, Company VARCHAR(40) NOT NULL, Contact VARCHAR(30),
  City VARCHAR(24), Country VARCHAR(16), CustomerSince DATE, CreditLimit CURRENCY, Discount REAL,
  Active BOOLEAN, Notes MEMO);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
INSERT INTO customers SELECT i, 'Company ' || ((i * 7919) % $1) || ' & Sons', 'Contact ' || (i % 5003),
  'City ' || (i % 97), 'Country ' || (i % 31), date('2000-01-01', '+' || (i % 7000) || ' days'),
  (i % 1000) * 25.5, (i % 20) / 100.0, i % 2, 'Customer <' || i || '> since ' || (2000 + i % 25) FROM n;
SQL
  mv "$2.tmp" "$2"
}
make_table 100000 "$data/customers-100k.db"
make_table 1000000 "$data/customers-1m.db"

work=$(mktemp -d -t vxgrid-speed.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# One CGI folder and one server per table.
# Started in this shell, not inside $(...), so that the cleanup knows the server and stops it.
start_serve() {  # NAME DB VARIABLE: starts the server, puts its address into VARIABLE
  "$serve" --port 0 --table customers "$2" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  local url=
  for _ in $(seq 100); do
    url=$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/$1.out")
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { echo "vxgrid-serve did not start: $(cat "$work/$1.err")" >&2; exit 2; }
  printf -v "$3" '%s' "$url"
}
for t in 100k 1m; do
  mkdir -p "$work/cgi-$t"
  cp "$cgi" "$work/cgi-$t/vxgrid.cgi"
  printf '[Grid]\r\nSource=%s\r\nTable=customers\r\n' "$data/customers-$t.db" >"$work/cgi-$t/vxgrid.cgi.ini"
done
start_serve serve-100k "$data/customers-100k.db" url_100k
start_serve serve-1m "$data/customers-1m.db" url_1m

# CASE|TABLE|QUERY STRING|SQL
cases=(
  "page 1|100k||SELECT * FROM customers LIMIT 40"
  "last page|100k|GName=Grid1&GPage=2500|SELECT * FROM customers LIMIT 40 OFFSET 99960"
  "500 rows|100k|GName=Grid1&GRPP=500|SELECT * FROM customers LIMIT 500"
  "sorted|100k|GName=Grid1&GSortASC_2.x=0&GSortASC_2.y=0|SELECT * FROM customers ORDER BY Company LIMIT 40"
  "1M page 1|1m||SELECT * FROM customers LIMIT 40"
  "1M last page|1m|GName=Grid1&GPage=25000|SELECT * FROM customers LIMIT 40 OFFSET 999960"
)
printf '%s\n' "${cases[@]}" >"$work/cases"

WORK="$work" RUNS="$runs" URL_100k="$url_100k" URL_1m="$url_1m" DATA="$data" python3 - <<'PY'
import os, re, statistics, subprocess, time

work, runs, data = os.environ["WORK"], int(os.environ["RUNS"]), os.environ["DATA"]

def cgi_command(table, query):
    env = {"GATEWAY_INTERFACE": "CGI/1.1", "REQUEST_METHOD": "GET", "QUERY_STRING": query,
           "SCRIPT_NAME": "/cgi-bin/vxgrid.cgi", "REMOTE_ADDR": "127.0.0.1", "SERVER_NAME": "localhost",
           "SERVER_PORT": "80", "PATH": "/usr/bin:/bin"}
    return [f"{work}/cgi-{table}/vxgrid.cgi"], env

def sqlite_command(table, sql):
    return ["sqlite3", "-html", "-header", f"{data}/customers-{table}.db", sql], {"PATH": "/usr/bin:/bin"}

def instructions(cmd, env):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", r.stderr).group(1))

def wall(cmd, env):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)

def page_bytes(cmd, env, cgi):
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, check=True).stdout
    if cgi:
        head, sep, body = out.partition(b"\r\n\r\n")
        if not head.startswith(b"Status: 200"):
            raise SystemExit(f"vxgrid.cgi answered {head[:60]!r}")
        out = body
    return len(out)

def wrk(url, connections):
    r = subprocess.run(["wrk", "-t", str(min(connections, 2)), "-c", str(connections), "-d", "3s", url],
                       stdout=subprocess.PIPE, text=True, check=True)
    return float(re.search(r"Requests/sec:\s*([\d.]+)", r.stdout).group(1))

print(f"instructions: one whole process under callgrind; wall: median of {runs} runs; "
      "req/s: vxgrid-serve under wrk for 3 s")
head = (f"{'case':<13}{'sqlite3 ins':>13}{'vxgrid ins':>13}{'ratio':>7}{'sqlite3 ms':>12}{'vxgrid ms':>11}"
        f"{'ratio':>7}{'serve 1c/s':>12}{'serve 4c/s':>12}{'sqlite3 B':>11}{'vxgrid B':>10}")
print(head)
for line in open(f"{work}/cases").read().splitlines():
    name, table, query, sql = line.split("|")
    vx, vx_env = cgi_command(table, query)
    sq, sq_env = sqlite_command(table, sql)
    vx_bytes, sq_bytes = page_bytes(vx, vx_env, True), page_bytes(sq, sq_env, False)
    vx_ins, sq_ins = instructions(vx, vx_env), instructions(sq, sq_env)
    vx_wall, sq_wall = wall(vx, vx_env), wall(sq, sq_env)
    url = os.environ[f"URL_{table}"] + ("?" + query if query else "")
    r1, r4 = wrk(url, 1), wrk(url, 4)
    print(f"{name:<13}{sq_ins / 1e6:>12.1f}M{vx_ins / 1e6:>12.1f}M{vx_ins / sq_ins:>6.2f}x"
          f"{sq_wall * 1e3:>12.2f}{vx_wall * 1e3:>11.2f}{vx_wall / sq_wall:>6.2f}x"
          f"{r1:>12.0f}{r4:>12.0f}{sq_bytes:>11}{vx_bytes:>10}", flush=True)
PY
