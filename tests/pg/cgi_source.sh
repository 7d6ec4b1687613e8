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
