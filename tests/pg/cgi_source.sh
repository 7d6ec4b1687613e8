#!/usr/bin/env bash
# vxgrid.cgi on a PostgreSQL source, run by hand as a web server starts it. A build that loads
# libpq on first use (ON_DEMAND=1) also checks that the program does not link libpq, and that a
# libpq that cannot be loaded fails the request with the loader's reason in the server log.
# usage: cgi_source.sh BUILD_DIR PG_SERVER_DIR ON_DEMAND
set -euo pipefail
build=$(cd "${1:?usage: cgi_source.sh BUILD_DIR PG_SERVER_DIR ON_DEMAND}" && pwd)
admin=$(cat "${2:?}/conninfo")
on_demand=${3:?}
cgi="$build/hosts/cgi/vxgrid.cgi"
source "$(dirname "$0")/../hosts/lib.sh"
host_test_init pg-cgi
db="vx_cgi_$$"
conninfo=${admin/\/\/\/postgres/\/\/\/$db}
drop_db() {
  psql -X -q "$admin" -c "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
  host_test_cleanup
}
trap drop_db EXIT
fail=0

psql -X -q -v ON_ERROR_STOP=1 "$admin" -c "CREATE DATABASE $db" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 "$conninfo" >/dev/null <<'SQL'
CREATE TABLE parts (id integer PRIMARY KEY, name text, price numeric(8,2));
INSERT INTO parts VALUES (1, 'Sprocket', 2.50), (2, 'Flange <M6>', 11.00);
SQL

mkdir -p "$work/cgi"
install -m 0755 "$cgi" "$work/cgi/vxgrid.cgi"
printf '[Grid]\nSource=%s\nTable=parts\n' "$conninfo" >"$work/cgi/vxgrid.cgi.ini"
run_cgi() {  # OUT ERR [ENV...]
  local out=$1 err=$2
  shift 2
  env -i REQUEST_METHOD=GET SCRIPT_NAME=/cgi-bin/vxgrid.cgi "$@" "$work/cgi/vxgrid.cgi" >"$out" 2>"$err"
}

run_cgi "$work/page.html" "$work/page.err"
head -n 1 "$work/page.html" | grep -q "Status: 200" || { echo "FAIL: not served"; cat "$work/page.err"; fail=1; }
grep -q 'Sprocket' "$work/page.html" && grep -q 'Flange &lt;M6&gt;' "$work/page.html" ||
  { echo "FAIL: the table's rows are not on the page"; fail=1; }

# The count is kept for the next process (Counts=): a later request finds it under the server's
# snapshot, and the server's statement log shows no count for it; a commit anywhere on the server
# changes the snapshot, and the next page counts again. The table's name is
# this run's, so that other tests' statements in the shared log never match.
kept="kept_$$"
psql -X -q -v ON_ERROR_STOP=1 "$conninfo" >/dev/null <<SQL
CREATE TABLE $kept (id integer PRIMARY KEY);
INSERT INTO $kept SELECT generate_series(1, 90);
SQL
psql -X -q -v ON_ERROR_STOP=1 "$admin" -c "ALTER DATABASE $db SET log_statement = 'all'" >/dev/null
# The server's log is where the start script put the server (its file "home" names that place
# when the server's own directory could not be used).
home=$(cat "$2/home" 2>/dev/null || true)
log="${home:-$2}/server.log"
printf '[Grid]\nSource=%s\nTable=%s\nCounts=%s\n' "$conninfo" "$kept" "$work/counts" >"$work/cgi/vxgrid.cgi.ini"
counted() {  # the server's counts of the table since log offset $1
  tail -c +"$(($1 + 1))" "$log" | grep -c "count(\*) FROM \"$kept\"" || true
}
from=$(stat -c %s "$log")
run_cgi "$work/kept.html" "$work/kept.err"
[ "$(counted "$from")" = 1 ] || { echo "FAIL: the first CGI request did not count the table once"; fail=1; }
# Other tests' transactions on the shared server end at any time: the kept count is looked for
# over up to 30 requests, one of which must find it (count nothing).
found=0
for i in $(seq 30); do
  from=$(stat -c %s "$log")
  run_cgi "$work/kept3.html" "$work/kept3.err"
  head -n 1 "$work/kept3.html" | grep -q "Status: 200" || { echo "FAIL: kept count page"; cat "$work/kept3.err"; fail=1; break; }
  [ "$(counted "$from")" = 0 ] && { found=1; break; }
done
[ $found = 1 ] || { echo "FAIL: no CGI request took the count a process before kept"; fail=1; }
grep -Eq 'NAME="GOf"[^>]* VALUE="3"' "$work/kept3.html" || { echo "FAIL: the kept count's page count is not 3 (90 rows)"; fail=1; }
if ls "$work/counts" | xargs -r -I{} cat "$work/counts/{}" | grep -q -e "$kept" -e "$db"; then
  echo "FAIL: a kept count's file names the table or database"; fail=1
fi
psql -X -q -v ON_ERROR_STOP=1 "$conninfo" -c "INSERT INTO $kept SELECT generate_series(91, 130)" >/dev/null
from=$(stat -c %s "$log")
run_cgi "$work/kept4.html" "$work/kept4.err"
[ "$(counted "$from")" = 1 ] || { echo "FAIL: a changed table was not counted again"; fail=1; }
grep -Eq 'NAME="GOf"[^>]* VALUE="4"' "$work/kept4.html" || { echo "FAIL: the page count after 40 more rows is not 4"; fail=1; }
printf '[Grid]\nSource=%s\nTable=parts\n' "$conninfo" >"$work/cgi/vxgrid.cgi.ini"

if [ "$on_demand" = 1 ]; then
  if ldd "$cgi" | grep -q 'libpq\.so'; then
    echo "FAIL: vxgrid.cgi links libpq at start:"; ldd "$cgi"; fail=1
  fi
  # A libpq.so.5 the loader cannot use comes first in the search.
  mkdir -p "$work/badlib"
  echo "not a library" >"$work/badlib/libpq.so.5"
  run_cgi "$work/bad.html" "$work/bad.err" LD_LIBRARY_PATH="$work/badlib"
  head -n 1 "$work/bad.html" | grep -q "Status: 500" || { echo "FAIL: no libpq: not a server error"; fail=1; }
  grep -q "The PostgreSQL client library cannot be loaded: .*libpq.so.5" "$work/bad.err" ||
    { echo "FAIL: no libpq: the log does not say why:"; cat "$work/bad.err"; fail=1; }
fi

[ $fail -eq 0 ] && echo "vxgrid.cgi on a PostgreSQL source (libpq on demand: $on_demand): ok"
exit $fail
