#!/usr/bin/env bash
# vxgrid-serve's HTTP handling under hostile clients (tests/hosts/http_server.py does the talking):
# framing, limits, methods, Host names, pipelining, short bodies, read deadlines, then a short
# load with 64 slow connections beside 4 normal clients.
#   http_server.sh BUILD_DIR          the checks and a short load (the test suite)
#   http_server.sh BUILD_DIR --full   the checks and the full load: 20 s and 10,000 requests
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: http_server.sh BUILD_DIR [--full]}" && pwd)
source "$repo/tests/hosts/lib.sh"
host_test_init http
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null

start_serve url --table customers --detail orders:CustomerId=Id --read-timeout 2 --allow-host grid.test \
    "$work/demo.db"
port=${url##*:}
port=${port%/}
# Not "ldd | grep -q": grep leaving early can fail ldd with SIGPIPE, and pipefail then hides the match.
case "$(ldd "$build/hosts/serve/vxgrid-serve")" in *libasan*) export VXGRID_SANITIZED=1 ;; esac
fail=0
python3 "$repo/tests/hosts/http_server.py" checks "$port" "$served_pid" || fail=1
if [ "${2:-}" = --full ]; then
  python3 "$repo/tests/hosts/http_server.py" load "$port" "$served_pid" 20 10000 || fail=1
else
  python3 "$repo/tests/hosts/http_server.py" load "$port" "$served_pid" 3 300 || fail=1
fi
kill -0 "$served_pid" 2>/dev/null || { echo "FAIL: vxgrid-serve is gone"; cat "$work/serve-url.err"; fail=1; }
[ $fail -eq 0 ] && echo "vxgrid-serve under hostile clients: ok"
exit $fail
