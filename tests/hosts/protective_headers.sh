#!/usr/bin/env bash
# The protective headers over real HTTP on every kind of answer: vxgrid-serve's pages, error
# pages (its own refusals and the grid's), images and downloads, and vxgrid.cgi's under
# lighttpd, with the default framing rule and with one that names the allowed ancestors.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: protective_headers.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
host_test_init headers
fail=0
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null

# check NAME URL STATUS FRAME-OPTIONS ANCESTORS CACHE [CURL-ARGS...]: the answer's status and
# headers ("-" for a header that must be absent).
check() {
  local name=$1 url=$2 status=$3 frame=$4 ancestors=$5 cache=$6 got
  shift 6
  got=$(curl -s -o /dev/null -D - "$@" "$url" | tr -d '\r')
  want_header() {  # NAME VALUE
    local line
    line=$(grep -i "^$1:" <<<"$got" || true)
    if [ "$2" = - ]; then
      [ -z "$line" ] || { echo "FAIL: $name: $line"; fail=1; }
    elif [ "$line" != "$1: $2" ]; then
      echo "FAIL: $name: \"$line\", want \"$1: $2\""; fail=1
    fi
  }
  [ "$(head -n 1 <<<"$got" | cut -d' ' -f2)" = "$status" ] || { echo "FAIL: $name: $(head -n 1 <<<"$got")"; fail=1; }
  want_header X-Frame-Options "$frame"
  want_header Content-Security-Policy "frame-ancestors $ancestors"
  want_header X-Content-Type-Options nosniff
  want_header Referrer-Policy same-origin
  want_header Cache-Control "$cache"
}
save='GName=Grid1&GPage=1&GRPP=10&GSave=TXT&GSAVEAS.x=1&GSAVEAS.y=1'

start_serve plain --edit --table customers --read-timeout 2 "$work/demo.db"
start_serve framed --table customers --frame-ancestors "'self'  https://portal.example.org" "$work/demo.db"
for server in plain framed; do
  url=${!server}
  if [ $server = plain ]; then frame=DENY ancestors="'none'"; else frame=- ancestors="'self' https://portal.example.org"; fi
  host=${url#http://}
  host=${host%/}
  check "$server: grid page" "$url" 200 "$frame" "$ancestors" no-store
  check "$server: another table" "${url}t/orders" 200 "$frame" "$ancestors" no-store
  check "$server: download" "$url" 200 "$frame" "$ancestors" no-store --data "$save"
  check "$server: image" "${url}img/GTab.gif" 200 "$frame" "$ancestors" max-age=3600
  check "$server: no such image" "${url}img/nope.gif" 404 "$frame" "$ancestors" no-store
  check "$server: no such page" "${url}nope" 404 "$frame" "$ancestors" no-store
  check "$server: method" "$url" 405 "$frame" "$ancestors" no-store -X PUT
  check "$server: foreign host" "$url" 400 "$frame" "$ancestors" no-store -H "Host: evil.example"
  check "$server: body too large" "$url" 413 "$frame" "$ancestors" no-store -H "Content-Length: 99999999999" -X POST
done
check "edit page: post of another site" "$plain" 403 DENY "'none'" no-store --data GName=Grid1 -H "Origin: https://evil.example"
# A bad list stops the server at start.
code=0
"$build/hosts/serve/vxgrid-serve" --port 0 --frame-ancestors "'self'; script-src *" "$work/demo.db" \
    >/dev/null 2>"$work/bad.err" || code=$?
[ "$code" = 2 ] && grep -q -- "--frame-ancestors" "$work/bad.err" || { echo "FAIL: a bad --frame-ancestors: $code"; cat "$work/bad.err"; fail=1; }

# ---- vxgrid.cgi under lighttpd ----
start_site port
cgi="http://127.0.0.1:$port/cgi-bin/vxgrid.cgi"
ini="$work/site/cgi-bin/vxgrid.cgi.ini"
cp "$ini" "$work/ini"
for round in default self bad; do
  cp "$work/ini" "$ini"
  frame=DENY ancestors="'none'"
  case $round in
    # The INI reader takes the quotes off a value that is only 'self'.
    self) printf "FrameAncestors='self'\r\n" >>"$ini"; frame=SAMEORIGIN ancestors="'self'" ;;
    # The site cannot be read: the error page has the default rule.
    bad) printf 'FrameAncestors=https://a.example, *\r\n' >>"$ini" ;;
  esac
  if [ $round = bad ]; then
    check "cgi $round: page" "$cgi" 500 "$frame" "$ancestors" no-store
    continue
  fi
  check "cgi $round: page" "$cgi" 200 "$frame" "$ancestors" no-store
  check "cgi $round: no such table" "$cgi/t/nope" 404 "$frame" "$ancestors" no-store
  # The download the grid writes to standard output itself.
  check "cgi $round: download" "$cgi" 200 "$frame" "$ancestors" no-store --data "$save"
done
# What lighttpd serves itself on the site make-site.sh writes: the images and its own 404.
check "site: image" "http://127.0.0.1:$port/img/GNextPage.gif" 200 DENY "'none'" -
check "site: no such image" "http://127.0.0.1:$port/img/nothere.gif" 404 DENY "'none'" -
[ $fail = 0 ] && echo "protective headers on every answer: ok"
exit $fail
