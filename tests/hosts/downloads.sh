#!/usr/bin/env bash
# The save button through every host kind: vxgrid.cgi started by hand (its output begins with
# exactly the protective headers, the two download headers and the empty line), vxgrid.cgi under lighttpd, and
# vxgrid-serve in both modes; every host sends the same bytes for the same request.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: downloads.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
host_test_init downloads
fail=0
start_site port
db="$work/site/data/demo.db"
start_serve webmodule --mode webmodule --table customers "$db"
start_serve asp --mode asp --table customers "$db"
cgi="http://127.0.0.1:$port/cgi-bin/vxgrid.cgi"

# The same bytes; a .zip (the workbook of .xlsx) by its members' names and bytes, since each member carries the
# time it was written in two-second steps, which two requests can straddle.
same_file() {  # A B
  case $1 in
    *.xlsx) /usr/bin/python3 -c "import sys, zipfile
a, b = (zipfile.ZipFile(f) for f in sys.argv[1:3])
sys.exit(0 if [(i.filename, a.read(i)) for i in a.infolist()] == [(i.filename, b.read(i)) for i in b.infolist()] else 1)" "$1" "$2" ;;
    *) cmp -s "$1" "$2" ;;
  esac
}

kinds=(XLS:application/x-msexcel:xls TXT:text/plain:txt DBF:application/octet-stream:dbf
       "CSV:text/csv; charset=utf-8:csv" XLSX:application/vnd.openxmlformats-officedocument.spreadsheetml.sheet:xlsx)
for kind in "${kinds[@]}"; do
  IFS=: read -r save type ext <<<"$kind"
  body="GName=Grid1&GPage=1&GRPP=10&GSave=$save&GSAVEAS.x=1&GSAVEAS.y=1"
  # By hand: the raw CGI response.
  printf '%s' "$body" | env -i REQUEST_METHOD=POST CONTENT_LENGTH=${#body} CONTENT_TYPE=application/x-www-form-urlencoded \
      SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 "$work/site/cgi-bin/vxgrid.cgi" >"$work/raw" 2>"$work/cgi.err"
  head="X-Frame-Options: DENY"$'\r\n'"Content-Security-Policy: frame-ancestors 'none'"$'\r\n'
  head+="X-Content-Type-Options: nosniff"$'\r\n'"Referrer-Policy: same-origin"$'\r\n'"Cache-Control: no-store"$'\r\n'
  head+="Content-type: $type"$'\r\n'"Content-disposition: attachment;filename=\"customers.$ext\""$'\r\n\r\n'
  printf '%s' "$head" >"$work/want-head"
  if ! cmp -s -n "$(stat -c %s "$work/want-head")" "$work/want-head" "$work/raw"; then
    echo "FAIL: $save: cgi headers:"; head -c 200 "$work/raw" | od -c | head; cat "$work/cgi.err"; fail=1
  fi
  tail -c +$(($(stat -c %s "$work/want-head") + 1)) "$work/raw" >"$work/cgi.$ext"
  for host in webmodule asp lighttpd; do
    case $host in webmodule) url=$webmodule ;; asp) url=$asp ;; lighttpd) url=$cgi ;; esac
    curl -s -D "$work/h" -o "$work/$host.$ext" --data "$body" "$url"
    if ! grep -qi "^content-type: $type" "$work/h" ||
       ! grep -qi "^content-disposition: attachment;filename=\"customers.$ext\"" "$work/h"; then
      echo "FAIL: $save: $host headers:"; cat "$work/h"; fail=1
    fi
    same_file "$work/cgi.$ext" "$work/$host.$ext" || { echo "FAIL: $save: $host bytes differ from the CGI program's"; fail=1; }
  done
  [ -s "$work/cgi.$ext" ] || { echo "FAIL: $save: empty file"; fail=1; }
done
# The workbooks open in independent readers.
/usr/bin/python3 -c "import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1]).active; sys.exit(0 if s.max_row == 11 else 1)" \
    "$work/cgi.xlsx" || { echo "FAIL: the downloaded .xlsx workbook"; fail=1; }
/usr/bin/python3 -c "import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_name('ExportTable'); sys.exit(0 if s.nrows == 11 else 1)" \
    "$work/cgi.xls" || { echo "FAIL: the downloaded workbook"; fail=1; }
exit $fail
