#!/usr/bin/env bash
# The grid hosts under malformed requests: vxgrid-serve in both modes and vxgrid.cgi under lighttpd
# (and started by hand) each answer every request with the page or an error page, log refused
# requests with their request line, and keep serving.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: bad_requests.sh BUILD_DIR}" && pwd)
command -v lighttpd >/dev/null || { echo "lighttpd missing"; exit 1; }
source "$repo/tests/hosts/lib.sh"
host_test_init hosts
fail=0
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null

# ---- options ----
expect_exit() {  # NAME CODE TEXT ARGS...
  local name=$1 code=$2 text=$3; shift 3
  local got=0
  "$build/hosts/serve/vxgrid-serve" "$@" >"$work/opt.out" 2>"$work/opt.err" || got=$?
  if [ "$got" != "$code" ] || ! grep -q -- "$text" "$work/opt.err"; then
    echo "FAIL: options: $name: exit $got"; cat "$work/opt.err"; fail=1
  fi
}
expect_exit "config file" 2 "Cannot read the configuration file grid.ini" --config grid.ini "$work/demo.db"
expect_exit "mode" 2 "webmodule or asp" --mode console "$work/demo.db"
expect_exit "table" 2 "has no table nope" --table nope "$work/demo.db"
expect_exit "detail" 2 "TABLE:FIELD=MASTERFIELD" --detail orders "$work/demo.db"
expect_exit "no source" 2 "no data source" --rows 5

# ---- the servers ----
start_serve webmodule --mode webmodule --table customers --detail orders:CustomerId=Id "$work/demo.db"
start_serve asp --mode asp --table customers --detail orders:CustomerId=Id "$work/demo.db"

start_site port
cgi="http://127.0.0.1:$port/cgi-bin/vxgrid.cgi"

# A second server on a port that is in use refuses to start, naming the port; the first one
# keeps all of its connections.
taken=${webmodule##*:}
taken=${taken%/}
got=0
timeout 10 "$build/hosts/serve/vxgrid-serve" --port "$taken" "$work/demo.db" >"$work/second.out" 2>"$work/second.err" || got=$?
if [ "$got" != 1 ] || ! grep -q "port $taken: the port is in use" "$work/second.err"; then
  echo "FAIL: a second server on port $taken: exit $got"; cat "$work/second.err"; fail=1
fi

# ---- the requests ----
form='Content-Type: application/x-www-form-urlencoded'
head -c 65536 /dev/urandom > "$work/junk"
# One field more than the hosts take by default (10,000), and as many as they take.
{ printf 'GName=Grid1'; for _ in $(seq 10000); do printf '&GSel=1'; done; } > "$work/many"
{ printf 'GName=Grid1'; for _ in $(seq 9999); do printf '&GSel=1'; done; } > "$work/enough"
# name | curl arguments | statuses accepted
cases=(
  "garbage form|-H|$form|--data-binary|$(printf '\001\002%%%%%%&&==%%zz&GName')|200"
  "bytes that are not UTF-8|-H|$form|--data-binary|$(printf 'GName=Grid1&a=\377%%FF')|400"
  "random bytes|-H|$form|--data-binary|@$work/junk|400"
  "broken multipart|-H|Content-Type: multipart/form-data; boundary=xx|--data-binary|--xx garbage|200 400"
  "huge content length|-H|$form|-H|Content-Length: 99999999999|--data-binary|a=1|413"
  "unknown fields|-H|$form|--data-binary|Foo=1&Bar=2&GName=Nobody&GNEXT.x=1&GNEXT.y=1|200"
  "words for numbers|-H|$form|--data-binary|GName=Grid1&GPage=x&GRPP=y&GSel=z&GSortASC_q.x=0&GOK.x=1&GOK.y=1|200"
  "record number not a number|-H|$form|--data-binary|GName=Grid1&GRecNoabc.x=1&GRecNoabc.y=1&GRPP=-5|200"
  "too many fields|-H|$form|--data-binary|@$work/many|413"
  "as many fields as allowed|-H|$form|--data-binary|@$work/enough|200"
)
check() {  # HOST URL NAME ARGS... STATUSES
  local host=$1 url=$2 name=$3; shift 3
  local args=("${@:1:$#-1}") accepted=${*: -1}
  local code
  # lighttpd itself refuses an absurd length (413) before the program runs; the program's own
  # answer to one (400) is checked below, started by hand.
  [ "$host" = cgi ] && [ "$name" = "huge content length" ] && accepted="$accepted 400"
  code=$(curl -s --max-time 20 -o "$work/body" -w '%{http_code}' "${args[@]}" "$url" || true)
  if [[ " $accepted " != *" $code "* ]]; then
    echo "FAIL: $host: $name: status $code (want $accepted)"; head -c 400 "$work/body"; echo; fail=1
  elif [ "$code" = 200 ] && ! grep -q 'NAME="Grid1_TABLE"' "$work/body"; then
    echo "FAIL: $host: $name: 200 without the grid"; fail=1
  fi
  # The server is still there and still serves the page.
  code=$(curl -s --max-time 20 -o "$work/body" -w '%{http_code}' "$url" || true)
  if [ "$code" != 200 ] || ! grep -q 'NAME="Grid2_TABLE"' "$work/body"; then
    echo "FAIL: $host: after $name the page is gone (status $code)"; fail=1
  fi
}
for host in webmodule asp cgi; do
  case $host in webmodule) url=$webmodule ;; asp) url=$asp ;; cgi) url=$cgi ;; esac
  for c in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$c"
    check "$host" "$url" "${parts[@]}"
  done
done

# An unknown table (the HTTP server serves every table at /t/NAME).
for url in "$webmodule" "$asp"; do
  code=$(curl -s -o "$work/body" -w '%{http_code}' "${url}t/nope%3Cb%3E")
  [ "$code" = 404 ] || { echo "FAIL: unknown table: status $code"; fail=1; }
  grep -q 'Unknown table: nope&lt;b&gt;' "$work/body" || { echo "FAIL: unknown table: message not escaped"; fail=1; }
done

# Refused requests are logged with their request line.
for mode in webmodule asp; do
  grep -q '"GET /t/nope<b>" 404: Unknown table' "$work/serve-$mode.err" ||
    { echo "FAIL: $mode: no log line for the unknown table"; cat "$work/serve-$mode.err"; fail=1; }
  grep -q '"POST /" 413: The request body is larger' "$work/serve-$mode.err" ||
    { echo "FAIL: $mode: no log line for the huge body"; cat "$work/serve-$mode.err"; fail=1; }
  grep -q '"POST /" 413: The request holds more than 10000 form fields' "$work/serve-$mode.err" ||
    { echo "FAIL: $mode: no log line for the body of too many fields"; cat "$work/serve-$mode.err"; fail=1; }
done
# vxgrid.cgi started by hand: a body shorter than announced, an absurd length.
run_cgi() {  # LENGTH BODY -> the status line
  printf '%s' "$2" | env -i REQUEST_METHOD=POST CONTENT_LENGTH="$1" CONTENT_TYPE=application/x-www-form-urlencoded \
      SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 "$work/site/cgi-bin/vxgrid.cgi" 2>"$work/cgi.err" |
    head -n 1 | tr -d '\r'
}
[ "$(run_cgi 100 'GName=Grid1')" = "Status: 400 Bad Request" ] || { echo "FAIL: cgi: short body"; fail=1; }
grep -q 'vxgrid.cgi: 127.0.0.1 "POST /" 400: ' "$work/cgi.err" || { echo "FAIL: cgi: no log line"; cat "$work/cgi.err"; fail=1; }
[ "$(run_cgi 99999999999 'a=1')" = "Status: 400 Bad Request" ] || { echo "FAIL: cgi: huge length"; fail=1; }
[ "$(run_cgi 11 'GName=Grid1')" = "Status: 200 OK" ] || { echo "FAIL: cgi: plain post"; fail=1; }

# The limit of fields is a setting (0: none): --max-fields, MaxFields= in the INI file.
posted() {  # URL BODY -> status
  curl -s --max-time 20 -o /dev/null -w '%{http_code}' -H "$form" --data-binary "$2" "$1" || true
}
start_serve three --max-fields 3 --table customers "$work/demo.db"
[ "$(posted "$three" 'GName=Grid1&GPage=2&GRPP=3')" = 200 ] || { echo "FAIL: --max-fields 3: three fields"; fail=1; }
[ "$(posted "$three" 'GName=Grid1&GPage=2&GRPP=3&GOf=1')" = 413 ] || { echo "FAIL: --max-fields 3: four fields"; fail=1; }
start_serve unlimited --max-fields 0 --table customers "$work/demo.db"
[ "$(posted "$unlimited" "@$work/many")" = 200 ] || { echo "FAIL: --max-fields 0"; fail=1; }
mkdir -p "$work/cgi3"
install -m 0755 "$work/site/cgi-bin/vxgrid.cgi" "$work/cgi3/vxgrid.cgi"
printf '[Grid]\r\nSource=%s\r\nTable=customers\r\nMaxFields=3\r\n' "$work/demo.db" >"$work/cgi3/vxgrid.cgi.ini"
for c in 'GName=Grid1&GPage=2&GRPP=3|200 OK' 'GName=Grid1&GPage=2&GRPP=3&GOf=1|413 Payload Too Large'; do
  body=${c%|*}
  # Into a file: a reader that stops after the first line could end the program with SIGPIPE.
  printf '%s' "$body" | env -i REQUEST_METHOD=POST CONTENT_LENGTH="${#body}" \
    CONTENT_TYPE=application/x-www-form-urlencoded SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 \
    "$work/cgi3/vxgrid.cgi" >"$work/cgi3.out" 2>"$work/cgi3.err" || true
  got=$(head -n 1 "$work/cgi3.out" | tr -d '\r')
  [ "$got" = "Status: ${c#*|}" ] || { echo "FAIL: cgi MaxFields=3: $body: $got"; cat "$work/cgi3.err"; fail=1; }
done

# The case-insensitive image name of the error box.
for url in "$webmodule" "$asp"; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "${url}img/GTab.Gif")
  [ "$code" = 200 ] || { echo "FAIL: ${url}img/GTab.Gif: $code"; fail=1; }
done
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/img/GTab.Gif")
[ "$code" = 200 ] || { echo "FAIL: lighttpd /img/GTab.Gif: $code"; fail=1; }

[ $fail -eq 0 ] && echo "bad requests on vxgrid-serve (webmodule, asp) and vxgrid.cgi: ok"
exit $fail
