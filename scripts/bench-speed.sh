#!/usr/bin/env bash
# Speed of a grid page against the query that feeds it:
#   bash scripts/bench-speed.sh [BUILD_DIR] [RUNS]
# Builds Release into BUILD_DIR (default build-speed), makes customers tables (10 columns, an index
# on City, and an orders table of three orders for each of the first 100,000 customers) of 1,000,
# 1,000,000 and 10,000,000 rows, and prints for each request and table size, side by side:
#   - instructions of one whole vxgrid.cgi process and of one `sqlite3 -html` process running the
#     equivalent cheapest query (valgrind's callgrind, loader included), and their ratio;
#   - the vxgrid.cgi instructions against the same request at 1,000 rows;
#   - wall-time medians of RUNS runs (default 5) of each as a process, and their ratio.
# The requests are those a user makes: page 1; Next, Last, a typed middle page and a sort pressed
# in page 1's forms; Previous pressed on the last page; Next pressed on the sorted page; and the
# demo page (the orders of the current customer as a detail grid). Each is made from the forms of
# the page before it, hidden fields and all, as the browser sends them.
# vxgrid.cgi runs with the hosts' defaults (40 rows a page, the page box bounded to 50 pages, global
# sorting, no edit controls). The kept counts of vxgrid.cgi go to a folder of this run; each case
# is measured after one warm-up request, as on a site that has served a page before.
# BENCH_SERVE=1 adds requests per second of vxgrid-serve with 1 and 4 connections (wrk, 3 s each).
# Not part of the test suite. Installs valgrind, wrk and sqlite3 when they are missing. The tables
# are kept in BUILD_DIR/bench-data (or BENCH_DATA), so later runs skip making them (the 10M table
# takes a minute or so and 1.4 GB). BENCH_NO_BUILD=1 measures the programs already built in
# BUILD_DIR as they are (a development build, say); BENCH_SIZES="1k 1m" leaves the 10M table out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-speed}
runs=${2:-5}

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
sizes=${BENCH_SIZES:-1k 1m 10m}

# Ten columns: the rowid, texts (Company unindexed, in no particular order; City indexed), a date,
# numbers, a Boolean and a memo. Orders: three for each of the first 100,000 customers.
data=${BENCH_DATA:-$build/bench-data}
mkdir -p "$data"
make_table() {  # ROWS FILE
  [ -s "$2" ] && return
  local orders=$(($1 < 100000 ? $1 : 100000))
  echo "making $2..." >&2
  sqlite3 "$2.tmp" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE customers (Id INTEGER PRIMARY KEY, Company VARCHAR(40) NOT NULL, Contact VARCHAR(30),
  City VARCHAR(24), Country VARCHAR(16), CustomerSince DATE, CreditLimit CURRENCY, Discount REAL,
  Active BOOLEAN, Notes MEMO);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
INSERT INTO customers SELECT i, 'Company ' || ((i * 7919) % $1) || ' & Sons', 'Contact ' || (i % 5003),
  'City ' || (i % 97), 'Country ' || (i % 31), date('2000-01-01', '+' || (i % 7000) || ' days'),
  (i % 1000) * 25.5, (i % 20) / 100.0, i % 2, 'Customer <' || i || '> since ' || (2000 + i % 25) FROM n;
CREATE INDEX customers_city ON customers (City);
CREATE TABLE orders (OrderId INTEGER PRIMARY KEY, CustomerId INTEGER NOT NULL, OrderDate DATE, Amount CURRENCY);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3 * $orders)
INSERT INTO orders SELECT i, (i - 1) / 3 + 1, date('2020-01-01', '+' || (i % 1500) || ' days'),
  (i % 400) * 12.5 FROM n;
CREATE INDEX orders_customer ON orders (CustomerId);
SQL
  mv "$2.tmp" "$2"
}
declare -A rows=([1k]=1000 [1m]=1000000 [10m]=10000000)
for t in $sizes; do make_table "${rows[$t]}" "$data/customers-$t.db"; done

work=$(mktemp -d -t vxgrid-speed.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# One CGI folder per table and one with the detail grid; vxgrid-serve only when asked for. The
# indexed City is sorted by its bytes (ByteOrderColumns), as sqlite3's ORDER BY City beside it,
# through its index; in Unicode's order every sorted page would sort the whole table.
# Started in this shell, not inside $(...), so that the cleanup knows the server and stops it.
start_serve() {  # NAME DB VARIABLE: starts the server, puts its address into VARIABLE
  "$serve" --port 0 --table customers --byte-order-columns City "$2" >"$work/$1.out" 2>"$work/$1.err" &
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
urls=
for t in $sizes; do
  for kind in plain demo; do
    mkdir -p "$work/cgi-$t-$kind"
    cp "$cgi" "$work/cgi-$t-$kind/vxgrid.cgi"
    {
      printf '[Grid]\r\nSource=%s\r\nTable=customers\r\nByteOrderColumns=City\r\n' "$data/customers-$t.db"
      [ "$kind" = demo ] && printf 'Detail=orders:CustomerId=Id\r\n'
    } >"$work/cgi-$t-$kind/vxgrid.cgi.ini"
  done
  if [ "${BENCH_SERVE:-}" = 1 ]; then
    start_serve "serve-$t" "$data/customers-$t.db" url
    urls+="$t=$url "
  fi
done

REPO="$repo" WORK="$work" RUNS="$runs" DATA="$data" SIZES="$sizes" URLS="$urls" python3 - <<'PY'
import os, re, statistics, subprocess, sys, time, urllib.parse

work, runs, data = os.environ["WORK"], int(os.environ["RUNS"]), os.environ["DATA"]
sizes = os.environ["SIZES"].split()
rows = {"1k": 1000, "1m": 1000000, "10m": 10000000}
urls = dict(u.split("=", 1) for u in os.environ["URLS"].split())
env_base = {"GATEWAY_INTERFACE": "CGI/1.1", "REQUEST_METHOD": "GET", "SCRIPT_NAME": "/cgi-bin/vxgrid.cgi",
            "REMOTE_ADDR": "127.0.0.1", "SERVER_NAME": "localhost", "SERVER_PORT": "80",
            "PATH": "/usr/bin:/bin", "TMPDIR": work}

def cgi_command(table, kind, query):
    return [f"{work}/cgi-{table}-{kind}/vxgrid.cgi"], dict(env_base, QUERY_STRING=query)

def sqlite_command(table, sql):
    return ["sqlite3", "-html", "-header", f"{data}/customers-{table}.db", sql], {"PATH": "/usr/bin:/bin"}

def page(cmd, env):
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, check=True).stdout
    head, sep, body = out.partition(b"\r\n\r\n")
    if not head.startswith(b"Status: 200"):
        raise SystemExit(f"vxgrid.cgi answered {head[:60]!r}")
    return body.decode("utf-8", "replace")

sys.path.insert(0, os.path.join(os.environ["REPO"], "tests", "lib"))
import gridforms
from gridforms import sort_button

def press(body, button, grid="Grid1", change=None):
    """The query string of pressing BUTTON in GRID's form that has it, fields changed by CHANGE."""
    return gridforms.press(body, button, change, grid=grid)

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

def wrk(url, connections):
    r = subprocess.run(["wrk", "-t", str(min(connections, 2)), "-c", str(connections), "-d", "3s", url],
                       stdout=subprocess.PIPE, text=True, check=True)
    return float(re.search(r"Requests/sec:\s*([\d.]+)", r.stdout).group(1))

def cases(table):
    """(case, kind, query string, sqlite3's SQL) for one table, walked through the forms."""
    n = rows[table]
    plain = lambda q: page(*cgi_command(table, "plain", q))
    first = plain("")
    last_q = press(first, "GLAST")
    middle = n // 80 + 1
    sort_q = press(first, sort_button(first, "City"))
    out = [
        ("page 1", "plain", "", "SELECT * FROM customers LIMIT 40"),
        ("Next", "plain", press(first, "GNEXT"), "SELECT * FROM customers WHERE Id > 40 LIMIT 40"),
        ("Last", "plain", last_q,
         f"SELECT * FROM (SELECT * FROM customers ORDER BY Id DESC LIMIT 40) ORDER BY Id"),
        ("Prev of Last", "plain", press(plain(last_q), "GPREVIOUS"),
         f"SELECT * FROM customers WHERE Id > {n - 80} ORDER BY Id LIMIT 40"),
        (f"page {middle}", "plain", press(first, "GOK", change={"GPage": str(middle)}),
         f"SELECT * FROM customers LIMIT 40 OFFSET {(middle - 1) * 40}"),
        ("sorted p2", "plain", press(plain(sort_q), "GNEXT"),
         "SELECT * FROM customers ORDER BY City, Id LIMIT 40 OFFSET 40"),
        ("demo page", "demo", "",
         "SELECT * FROM customers LIMIT 40; SELECT * FROM orders WHERE CustomerId = 1 LIMIT 10"),
    ]
    return out

print(f"instructions: one whole process under callgrind; x1k: against the same request at 1,000 rows; "
      f"wall: median of {runs} runs")
serve = bool(urls)
head = (f"{'case':<13}{'rows':>10}{'sqlite3 ins':>13}{'vxgrid ins':>13}{'ratio':>7}{'x1k':>7}"
        f"{'sqlite3 ms':>12}{'vxgrid ms':>11}{'ratio':>7}" + (f"{'serve 1c/s':>12}{'serve 4c/s':>12}" if serve else ""))
print(head)
at_1k = {}
table_cases = {t: cases(t) for t in sizes}
for i in range(len(table_cases[sizes[0]])):
    for table in sizes:
        name, kind, query, sql = table_cases[table][i]
        vx, vx_env = cgi_command(table, kind, query)
        sq, sq_env = sqlite_command(table, sql)
        page(vx, vx_env)  # the warm-up: a site that has served a page before
        vx_ins, sq_ins = instructions(vx, vx_env), instructions(sq, sq_env)
        if table == "1k":
            at_1k[i] = vx_ins
        x1k = vx_ins / at_1k[i] if i in at_1k else float("nan")
        vx_wall, sq_wall = wall(vx, vx_env), wall(sq, sq_env)
        line = (f"{name:<13}{rows[table]:>10}{sq_ins / 1e6:>12.1f}M{vx_ins / 1e6:>12.1f}M{vx_ins / sq_ins:>6.2f}x"
                f"{x1k:>6.2f}x{sq_wall * 1e3:>12.2f}{vx_wall * 1e3:>11.2f}{vx_wall / sq_wall:>6.2f}x")
        if serve and kind == "plain":
            url = urls[table] + ("?" + query if query else "")
            line += f"{wrk(url, 1):>12.0f}{wrk(url, 4):>12.0f}"
        print(line, flush=True)
PY
