#!/usr/bin/env bash
# A grid configuration file through the hosts: written with --write-config, edited, and served
# after a restart with each change on the page (vxgrid-serve over HTTP, vxgrid.cgi run by hand);
# a file the grid cannot read stops the host at start with its place named.
set -euo pipefail
build=$(cd "${1:?usage: config_file.sh BUILD_DIR}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
source "$(dirname "$0")/lib.sh"
host_test_init config
fail=0
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null

# set_key FILE SECTION KEY VALUE: replaces the key's line inside the section.
set_key() {
  awk -v sec="[$2]" -v key="$3" -v val="$4" '
    /^\[/ { inside = ($0 == sec) }
    inside && index($0, key "=") == 1 { $0 = key "=" val; done = 1 }
    { print }
    END { if (!done) exit 1 }' "$1" >"$1.new" && mv "$1.new" "$1"
}
edit_look() {  # FILE
  set_key "$1" GRID Header "Configured customers"
  set_key "$1" GRID RowsPerPage 7
  set_key "$1" GRID ShowTopToolBar 0
  set_key "$1" "COLUMN 1" Caption "Customer name"
  set_key "$1" "COLUMN 1" Color clYellow
}
# check_page NAME FILE: the page shows every change of edit_look.
check_page() {
  local name=$1 page=$2
  grep -q 'Configured customers' "$page" || { echo "FAIL: $name: no configured header"; fail=1; }
  grep -q 'Customer name' "$page" || { echo "FAIL: $name: no configured caption"; fail=1; }
  # The data rows: 7 record buttons of the master grid.
  local rows
  rows=$(grep -o 'NAME="GRecNo[0-9]*"' "$page" | sort -u | wc -l)
  [ "$rows" = 7 ] || { echo "FAIL: $name: $rows rows, want 7"; fail=1; }
  # The column's cells in yellow (RGB FFFF00).
  grep -q 'BGCOLOR="FFFF00"' "$page" || { echo "FAIL: $name: no yellow cells"; fail=1; }
  # Only the bottom toolbar is left: one next-page button, not two.
  local next
  next=$(grep -o 'NAME="GNEXT"' "$page" | wc -l)
  [ "$next" = 1 ] || { echo "FAIL: $name: $next next-page buttons, want 1"; fail=1; }
}

# ---- vxgrid-serve ----
args=(--table customers "$work/demo.db")
"$serve" --write-config "$work/look.ini" "${args[@]}" >/dev/null
grep -q '^\[COLUMN 1\]' "$work/look.ini" || { echo "FAIL: --write-config wrote no columns"; exit 1; }
edit_look "$work/look.ini"

start_serve url --config "$work/look.ini" "${args[@]}"
curl -s -o "$work/page1.html" "$url"
check_page "serve, first page" "$work/page1.html"
# The user's clicks still work: the next page keeps the configured look.
curl -s -o "$work/page2.html" -H 'Content-Type: application/x-www-form-urlencoded' \
  --data-binary 'GName=Grid1&GPage=1&GRPP=7&GNEXT.x=1&GNEXT.y=1' "$url"
check_page "serve, next page" "$work/page2.html"
grep -q 'NAME="GPage" VALUE="2"' "$work/page2.html" || { echo "FAIL: serve: next page is not page 2"; fail=1; }
stop_serve "$served_pid"

# A value the grid cannot read, a font name that could end the page's style sheet and a count
# that would cost every request gigabytes stop the start, naming file, section and key.
while IFS='|' read -r section key value message; do
  cp "$work/look.ini" "$work/bad.ini"
  set_key "$work/bad.ini" "$section" "$key" "$value"
  code=0
  "$serve" --port 0 --config "$work/bad.ini" "${args[@]}" >"$work/bad.out" 2>"$work/bad.err" || code=$?
  [ "$code" = 2 ] && grep -qF "$work/bad.ini: [$section] $key: $message" "$work/bad.err" ||
    { echo "FAIL: bad $key: exit $code"; cat "$work/bad.err"; fail=1; }
done <<'CASES'
COLUMN 2|CaptionFont|Arial,8,100,clBlack|Invalid font info
GRID|HeaderFont|Arial</style><script>alert(1)</script>,8,0000,clBlack|A font name may not hold
GRID|RowCount|1000000|RowCount 1000000 and ColCount
GRID|MaxCols|1000000|MaxCols 1000000 is more than 10000
CASES
code=0
"$serve" --port 0 --config "$work/missing.ini" "${args[@]}" >/dev/null 2>"$work/bad.err" || code=$?
[ "$code" = 2 ] && grep -q "Cannot read the configuration file" "$work/bad.err" ||
  { echo "FAIL: missing file: exit $code"; cat "$work/bad.err"; fail=1; }

# ---- vxgrid.cgi, run by hand ----
mkdir -p "$work/cgi"
install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$work/cgi/vxgrid.cgi"
printf '[Grid]\nSource=%s\nTable=customers\nConfigFile=look.ini\n' "$work/demo.db" >"$work/cgi/vxgrid.cgi.ini"
# Through a web server an argument is never taken as a command.
env -i GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=GET "$work/cgi/vxgrid.cgi" --write-config "$work/cgi/look.ini" \
  >/dev/null 2>&1 || true
[ ! -e "$work/cgi/look.ini" ] || { echo "FAIL: cgi: wrote a file from a request's arguments"; fail=1; }
# From the shell it writes the file (the configuration file not there yet: no ConfigFile).
printf '[Grid]\nSource=%s\nTable=customers\n' "$work/demo.db" >"$work/cgi/vxgrid.cgi.ini"
(cd "$work/cgi" && ./vxgrid.cgi --write-config look.ini >/dev/null)
edit_look "$work/cgi/look.ini"
printf 'ConfigFile=look.ini\n' >>"$work/cgi/vxgrid.cgi.ini"
env -i REQUEST_METHOD=GET SCRIPT_NAME=/cgi-bin/vxgrid.cgi "$work/cgi/vxgrid.cgi" >"$work/cgi.html" 2>"$work/cgi.err"
head -n 1 "$work/cgi.html" | grep -q "Status: 200" || { echo "FAIL: cgi: not served"; cat "$work/cgi.err"; fail=1; }
check_page "cgi" "$work/cgi.html"

[ $fail -eq 0 ] && echo "configuration files through vxgrid-serve and vxgrid.cgi: ok"
exit $fail
