#!/usr/bin/env bash
# Page weight against table size: bash scripts/bench-page-weight.sh [BUILD_DIR]
# Serves tables of 1,000, 100,000 and 1,000,000 rows with vxgrid-serve at 40 rows a page and
# prints the bytes of page 1, with the host's defaults and with every page listed in the page
# box (--page-options 0). With the defaults the largest page must stay within 1.3 times the
# smallest; the script exits 1 otherwise. Not part of the test suite: building the largest table
# takes a few seconds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
[ -x "$serve" ] || { echo "no $serve: build first" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 missing (bash scripts/install-deps.sh)" >&2; exit 2; }
source "$repo/tests/hosts/lib.sh"
host_test_init weight

make_table() {  # ROWS FILE
  sqlite3 "$2" <<SQL
CREATE TABLE items (Id INTEGER PRIMARY KEY, Name VARCHAR(30), City VARCHAR(20), Price CURRENCY, Stock INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
INSERT INTO items SELECT i, 'Item ' || i, 'City ' || (i % 97), (i % 1000) / 4.0, i % 50 FROM n;
SQL
}

# page_bytes VAR FILE OPTIONS...: the bytes of page 1 into VAR. Called in this shell, not inside
# $(...), so that the server reaches the cleanup.
page_bytes() {
  local var=$1 db=$2 url
  shift 2
  start_serve url --rows 40 "$@" "$db"
  printf -v "$var" '%s' "$(curl -s "$url" | wc -c)"
  stop_serve "$served_pid"
}

printf '%12s %18s %18s\n' rows "defaults (bytes)" "all pages (bytes)"
smallest=0
largest=0
for rows in 1000 100000 1000000; do
  db="$work/items-$rows.db"
  make_table "$rows" "$db"
  page_bytes bytes "$db"
  page_bytes classic "$db" --page-options 0
  printf '%12s %18s %18s\n' "$rows" "$bytes" "$classic"
  if [ "$smallest" = 0 ] || [ "$bytes" -lt "$smallest" ]; then smallest=$bytes; fi
  if [ "$bytes" -gt "$largest" ]; then largest=$bytes; fi
done
ratio=$(awk -v a="$largest" -v b="$smallest" 'BEGIN { printf "%.3f", a / b }')
echo "largest / smallest with the defaults: $ratio (at most 1.3)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }'
