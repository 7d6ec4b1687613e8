#!/usr/bin/env bash
# vxgrid-serve on PostgreSQL beside psql: bash scripts/bench-postgres.sh [BUILD_DIR] [RUNS]
# Starts a PostgreSQL server of its own (tests/pg/pg-server.sh, under the build directory), fills a
# table of 1,000,000 rows (an index on Name) and an orders table (three orders for each of the
# first 100,000 items) and serves them with vxgrid-serve at 40 rows a page, the hosts' defaults
# otherwise (keyset paging, global sorting). Prints, as scripts/bench-speed.sh does for SQLite, the
# median of RUNS requests (default 7) of page 1, Next, Last, Previous from the last page, a typed
# middle page, page 2 sorted by Name and the page with the orders as a detail grid, each made from
# the forms of the page before it, beside `psql --html` running the equivalent cheapest query; the
# target is at most 1.5 x psql. Then vxgrid-serve's requests per second on page 1 at 64
# connections (wrk, 3 s) with 1 and with 4 worker threads (--threads), and their ratio (the target
# is 3 x on a machine with 4 free cores). Not part of the test suite: filling the tables takes a
# while. Installs wrk when it is missing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
runs=${2:-7}
serve="$build/hosts/serve/vxgrid-serve"
[ -x "$serve" ] || { echo "no $serve: build first" >&2; exit 2; }
if ! command -v wrk >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends wrk >/dev/null
fi
dir="$build/bench-pg"
# shellcheck source=scripts/bench-pg-lib.sh
. "$repo/scripts/bench-pg-lib.sh"
bench_pg_start "$dir" 'CREATE INDEX items_name ON items ("Name");
CREATE TABLE orders ("OrderId" integer PRIMARY KEY, "ItemId" integer NOT NULL, "Amount" numeric(10, 2));
INSERT INTO orders SELECT i, (i - 1) / 3 + 1, (i % 400) * 12.5 FROM generate_series(1, 300000) i;
CREATE INDEX orders_item ON orders ("ItemId");
VACUUM ANALYZE orders;'
bench_serve --rows 40 --table items
plain=$base
bench_serve --rows 40 --table items --detail 'orders:ItemId=Id'
demo=$base
bench_serve --rows 40 --table items --threads 1
one=$base
bench_serve --rows 40 --table items --threads 4
four=$base

REPO="$repo" PLAIN="$plain" DEMO="$demo" ONE="$one" FOUR="$four" DB="$db" RUNS="$runs" python3 - <<'PY'
import os, re, statistics, subprocess, sys, time, urllib.parse, urllib.request

plain, demo, db, runs = os.environ["PLAIN"], os.environ["DEMO"], os.environ["DB"], int(os.environ["RUNS"])
n = 1000000
cols = '"Id", "Name", "City", "Price", "Stock"'

def get(url):
    with urllib.request.urlopen(url) as r:
        return r.read().decode("utf-8", "replace")

sys.path.insert(0, os.path.join(os.environ["REPO"], "tests", "lib"))
import gridforms
from gridforms import sort_button

def press(body, button, change=None):
    """The query string of pressing BUTTON in Grid1's form that has it, fields changed by CHANGE."""
    return "?" + gridforms.press(body, button, change, grid="Grid1")

def median_ms(run):
    run()  # warm
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1e3

def psql(sql):
    args = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "--html", db]
    for q in sql.split(";"):
        args += ["-c", q]
    return lambda: subprocess.run(args, stdout=subprocess.DEVNULL, check=True)

first = get(plain + "/")
last_q = press(first, "GLAST")
middle = n // 80 + 1
sorted_q = press(first, sort_button(first, "Name"))
sorted_p2 = press(get(plain + "/" + sorted_q), "GNEXT")
expected = subprocess.run(["psql", "-X", "-q", "-t", "-A", db, "-c",
                           'SELECT "Name" FROM items ORDER BY "Name", "Id" LIMIT 1 OFFSET 40'],
                          stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
if expected not in get(plain + "/" + sorted_p2):
    raise SystemExit(f"the sorted page 2 does not show {expected}: not sorted by Name")
cases = [
    ("page 1", plain, "", f'SELECT {cols} FROM items ORDER BY "Id" LIMIT 40'),
    ("Next", plain, press(first, "GNEXT"), f'SELECT {cols} FROM items WHERE "Id" > 40 ORDER BY "Id" LIMIT 40'),
    ("Last", plain, last_q,
     f'SELECT * FROM (SELECT {cols} FROM items ORDER BY "Id" DESC LIMIT 40) s ORDER BY "Id"'),
    ("Prev of Last", plain, press(get(plain + "/" + last_q), "GPREVIOUS"),
     f'SELECT {cols} FROM items WHERE "Id" > {n - 80} ORDER BY "Id" LIMIT 40'),
    (f"page {middle}", plain, press(first, "GOK", change={"GPage": str(middle)}),
     f'SELECT {cols} FROM items ORDER BY "Id" LIMIT 40 OFFSET {(middle - 1) * 40}'),
    ("sorted p2", plain, sorted_p2, f'SELECT {cols} FROM items ORDER BY "Name", "Id" LIMIT 40 OFFSET 40'),
    ("demo page", demo, "",
     f'SELECT {cols} FROM items ORDER BY "Id" LIMIT 40; SELECT * FROM orders WHERE "ItemId" = 1 LIMIT 10'),
]
print(f"median of {runs} requests; psql --html runs the equivalent cheapest query as a process")
print(f"{'case':<13}{'rows':>9}{'psql ms':>10}{'vxgrid-serve ms':>17}{'ratio':>8}")
for name, server, query, sql in cases:
    url = server + "/" + query
    g = median_ms(lambda: get(url))
    p = median_ms(psql(sql))
    print(f"{name:<13}{n:>9}{p:>10.2f}{g:>17.2f}{g / p:>7.2f}x", flush=True)

def wrk(url):
    r = subprocess.run(["wrk", "-t", "4", "-c", "64", "-d", "3s", url], stdout=subprocess.PIPE, text=True, check=True)
    return float(re.search(r"Requests/sec:\s*([\d.]+)", r.stdout).group(1))

one, four = wrk(os.environ["ONE"] + "/"), wrk(os.environ["FOUR"] + "/")
print(f"vxgrid-serve page 1 at 64 connections: {one:.0f} requests/s with 1 thread, {four:.0f} with 4: {four / one:.2f}x")
PY
