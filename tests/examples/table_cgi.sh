#!/usr/bin/env bash
# examples/table_cgi run as a web server runs it: a plain request shows every column, and the
# column selection of a request shows the chosen columns only.
set -euo pipefail
program=${1:?usage: table_cgi.sh TABLE_CGI WORK_DIR}
work=${2:?usage: table_cgi.sh TABLE_CGI WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
sqlite3 "$work/t.db" "CREATE TABLE t(Alpha TEXT, Beta TEXT, Gamma TEXT);
  INSERT INTO t VALUES ('a1', 'b1', 'c1'), ('a2', 'b2', 'c2');"
fail=0
# query | text expected | text not expected (column 0 holds the row numbers)
cases=(
  "|b2|no such text"
  "GName=Grid1&GCHECKON.x=1&GCHECKON.y=1&GSel=1&GSel=3|c2|b2"
)
for c in "${cases[@]}"; do
  IFS='|' read -r query want unwanted <<<"$c"
  env -i REQUEST_METHOD=GET QUERY_STRING="$query" VXGRID_DB="$work/t.db" VXGRID_TABLE=t "$program" >"$work/page" 2>"$work/err"
  if ! grep -q "$want" "$work/page" || grep -q "$unwanted" "$work/page"; then
    echo "FAIL: query '$query': want '$want', not '$unwanted'"; cat "$work/err"; head -c 2000 "$work/page"; echo; fail=1
  fi
done
exit $fail
