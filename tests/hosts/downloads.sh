#!/usr/bin/env bash
# The save button through every host kind: vxgrid.cgi started by hand (its output begins with
# exactly the two download headers and the empty line), vxgrid.cgi under lighttpd, and
# vxgrid-serve in both modes; every host sends the same bytes for the same request.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: downloads.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$(cat "$work/site/lighttpd.pid" 2>/dev/null)" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM HUP
fail=0
port=$(shuf -i 20000-60000 -n 1)
conf=$(bash "$repo/hosts/cgi/make-site.sh" "$build" "$work/site" "$port")
db="$work/site/data/demo.db"

# Called in this shell, not inside $(...): a server started in a subshell would never reach
# the cleanup's list and would outlive the test (holding whatever files the test had open).
start_serve() {  # MODE VAR: starts vxgrid-serve and stores its base address in VAR
  "$build/hosts/serve/vxgrid-serve" --mode "$1" --port 0 --table customers "$db" >"$work/serve-$1.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    if grep -q "at http://" "$work/serve-$1.out"; then
      printf -v "$2" '%s' "$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/serve-$1.out")"
      return
    fi
    sleep 0.1
  done
  echo "vxgrid-serve ($1) did not start" >&2
  exit 1
}
start_serve webmodule webmodule
start_serve asp asp
lighttpd -f "$conf"
cgi="http://127.0.0.1:$port/cgi-bin/vxgrid.cgi"
for _ in $(seq 50); do curl -s -o /dev/null "$cgi" && break; sleep 0.1; done

for kind in XLS:application/x-msexcel:xls TXT:text/plain:txt DBF:application/octet-stream:dbf; do
  IFS=: read -r save type ext <<<"$kind"
  body="GName=Grid1&GPage=1&GRPP=10&GSave=$save&GSAVEAS.x=1&GSAVEAS.y=1"
  # By hand: the raw CGI response.
  printf '%s' "$body" | env -i REQUEST_METHOD=POST CONTENT_LENGTH=${#body} CONTENT_TYPE=application/x-www-form-urlencoded \
      SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 "$work/site/cgi-bin/vxgrid.cgi" >"$work/raw" 2>"$work/cgi.err"
  head="Content-type: $type"$'\r\n'"Content-disposition: attachment;filename=\"customers.$ext\""$'\r\n\r\n'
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
    cmp -s "$work/cgi.$ext" "$work/$host.$ext" || { echo "FAIL: $save: $host bytes differ from the CGI program's"; fail=1; }
  done
  [ -s "$work/cgi.$ext" ] || { echo "FAIL: $save: empty file"; fail=1; }
done
# The workbook opens in an independent reader.
/usr/bin/python3 -c "import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_name('ExportTable'); sys.exit(0 if s.nrows == 11 else 1)" \
    "$work/cgi.xls" || { echo "FAIL: the downloaded workbook"; fail=1; }
exit $fail
