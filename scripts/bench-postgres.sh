#!/usr/bin/env bash
# vxgrid-serve on PostgreSQL beside psql: bash scripts/bench-postgres.sh [BUILD_DIR]
# Starts a PostgreSQL server of its own (tests/pg/pg-server.sh, under the build directory), fills a
# table of 1,000,000 rows with an index on Name, serves it with vxgrid-serve at 40 rows a page and
# times, in one run, the median of 7 requests of page 1, the last page and page 2 sorted by Name,
# each beside `psql --html` running the statements the grid sends for that page (the count and
# the window of rows). Prints the times and the ratio; the target is at most 1.5 x psql. Not part
# of the test suite: filling the table takes a while.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
[ -x "$serve" ] || { echo "no $serve: build first" >&2; exit 2; }
dir="$build/bench-pg"
# shellcheck source=scripts/bench-pg-lib.sh
. "$repo/scripts/bench-pg-lib.sh"
bench_pg_start "$dir" 'CREATE INDEX items_name ON items ("Name");'
bench_serve --rows 40 --table items

cols='"Id", "Name", "City", "Price", "Stock"'
count='SELECT count(*) FROM "items"'
now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_url() {  # URL: milliseconds of one request
  local t0 t1
  t0=$(now)
  curl -sf -o /dev/null "$1"
  t1=$(now)
  echo $(((t1 - t0) / 1000))
}
time_psql() {  # SQL...: milliseconds of psql --html running them
  local t0 t1 args=()
  for q in "$@"; do args+=(-c "$q"); done
  t0=$(now)
  psql -X -q -v ON_ERROR_STOP=1 --html "$db" "${args[@]}" >/dev/null
  t1=$(now)
  echo $(((t1 - t0) / 1000))
}
run() {  # NAME URL SQL...
  local name=$1 url=$2 g p
  shift 2
  curl -sf -o /dev/null "$url"  # warm both
  psql -X -q -v ON_ERROR_STOP=1 --html "$db" -c "$1" >/dev/null
  local gs=() ps=()
  for _ in 1 2 3 4 5 6 7; do
    gs+=("$(time_url "$url")")
    ps+=("$(time_psql "$@")")
  done
  g=$(printf '%s\n' "${gs[@]}" | median)
  p=$(printf '%s\n' "${ps[@]}" | median)
  awk -v n="$name" -v g="$g" -v p="$p" \
    'BEGIN { printf "%-22s vxgrid-serve %8.1f ms   psql --html %8.1f ms   ratio %.2f\n", n, g / 1000, p / 1000, g / p }'
}

# A far jump near the end: the grid reads the 40 records from the end in the reversed order.
echo "median of 7, microsecond clock; psql runs the count and the window the grid reads"
run "page 1" "$base/" "$count" "SELECT $cols FROM items ORDER BY \"Id\" LIMIT 128 OFFSET 0"
run "last page (25000)" "$base/?GName=Grid1&GPage=25000&GRPP=40" \
  "$count" "SELECT $cols FROM items ORDER BY \"Id\" DESC LIMIT 40 OFFSET 0"
# The sort buttons count the grid's columns, and column 0 is the row number: Name is column 2.
sorted="$base/?GName=Grid1&GPage=2&GRPP=40&GSortASC_2.x=0&GSortASC_2.y=0"
first=$(psql -X -q -t -A "$db" -c 'SELECT "Name" FROM items ORDER BY "Name", "Id" LIMIT 1 OFFSET 40')
curl -sf "$sorted" | grep -qF "$first" || { echo "the sorted page does not start with $first: not sorted by Name" >&2; exit 1; }
run "page 2 sorted by Name" "$sorted" \
  "$count" "SELECT $cols FROM items ORDER BY \"Name\", \"Id\" LIMIT 128 OFFSET 40"
