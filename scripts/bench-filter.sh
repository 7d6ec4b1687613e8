#!/usr/bin/env bash
# Filtered pages against sqlite3: bash scripts/bench-filter.sh [BUILD_DIR]
# Builds a table of 1,000,000 rows and times page 1 of two filters, each as vxgrid.cgi serves it
# (a process per request, as sqlite3 is one) and as `sqlite3 -html` runs the same statements: the
# page (41 rows, the page and the one after it) and the count of the filtered records.
#  - an equality on an indexed column (City = 'City 42'), which both answer from the index;
#  - a contains on an unindexed column (Name holds "item 4242"), which both answer by reading every
#    row: vxgrid through its accent- and case-insensitive vx_contains(), sqlite3 through LIKE.
# Each time is the median of 7 runs; a ratio above 1.5 makes the script exit 1. Not part of the
# test suite: building the table takes a few seconds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
cgi="$build/hosts/cgi/vxgrid.cgi"
[ -x "$cgi" ] || { echo "no $cgi: build first" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 missing (bash scripts/install-deps.sh)" >&2; exit 2; }
source "$repo/tests/hosts/lib.sh"
host_test_init bench-filter

db="$work/items.db"
sqlite3 "$db" <<'SQL'
CREATE TABLE items (Id INTEGER PRIMARY KEY, Name VARCHAR(30), City VARCHAR(20), Price REAL, Stock INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
INSERT INTO items SELECT i, 'Item ' || i, 'City ' || (i % 997), (i % 1000) / 4.0, i % 50 FROM n;
CREATE INDEX items_city ON items (City);
SQL
mkdir -p "$work/cgi"
install -m 0755 "$cgi" "$work/cgi/vxgrid.cgi"
printf '[Grid]\r\nSource=%s\r\nTable=items\r\n' "$db" >"$work/cgi/vxgrid.cgi.ini"

now() { date +%s%N; }
# median_ms COMMAND...: the median wall time of 7 runs in milliseconds (after one warm-up run).
median_ms() {
  local times=() i t0
  "$@" >/dev/null
  for i in 1 2 3 4 5 6 7; do
    t0=$(now)
    "$@" >/dev/null
    times+=($(( ($(now) - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 4p | awk '{ printf "%.1f", $1 / 1000 }'
}
cgi_page() {  # QUERY
  env -i REQUEST_METHOD=GET QUERY_STRING="$1" SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 \
    "$work/cgi/vxgrid.cgi"
}
sqlite_page() {  # CONDITION
  sqlite3 -html "$db" "SELECT rowid, * FROM items WHERE $1 ORDER BY rowid LIMIT 41; SELECT COUNT(*) FROM items WHERE $1;"
}

# The grid's columns: 0 the row number, 1 Id, 2 Name, 3 City.
# (The page is taken whole first: grep -q would end the pipe early under pipefail.)
page=$(cgi_page 'GName=Grid1&GFilter_3=%3DCity%2042')
grep -q '>City 42<' <<<"$page" || { echo "the equality filter shows nothing" >&2; exit 1; }
page=$(cgi_page 'GName=Grid1&GFilter_2=item%204242')
grep -q '>Item 4242<' <<<"$page" || { echo "the contains filter shows nothing" >&2; exit 1; }

fail=0
printf '%-40s %12s %12s %8s\n' filter "vxgrid (ms)" "sqlite3 (ms)" ratio
row() {  # NAME QUERY CONDITION
  local a b r
  a=$(median_ms cgi_page "$2")
  b=$(median_ms sqlite_page "$3")
  r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
  printf '%-40s %12s %12s %8s\n' "$1" "$a" "$b" "$r"
  awk -v r="$r" 'BEGIN { exit !(r <= 1.5) }' || fail=1
}
row "=City 42 (indexed)" 'GName=Grid1&GFilter_3=%3DCity%2042' "City = 'City 42'"
row "item 4242 (contains, unindexed)" 'GName=Grid1&GFilter_2=item%204242' "Name LIKE '%item 4242%'"
[ "$fail" = 0 ] && echo "every filter within 1.5 times sqlite3" || echo "a filter took more than 1.5 times sqlite3"
exit "$fail"
