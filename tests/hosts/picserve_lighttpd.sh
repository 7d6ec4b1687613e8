#!/usr/bin/env bash
# picserve behind a real lighttpd: a request through HTTP sends the file's bytes once and deletes it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: picserve_lighttpd.sh BUILD_DIR}
command -v lighttpd >/dev/null || { echo "lighttpd missing"; exit 1; }
source "$repo/tests/hosts/lib.sh"
host_test_init picserve
start_site port

{ printf '\377\330\377'; head -c 10002 /dev/urandom; } > "$work/site/pictures/PIC 1.JPG"
cp "$work/site/pictures/PIC 1.JPG" "$work/expected"
curl -s -D "$work/headers" -o "$work/got" "http://127.0.0.1:$port/cgi-bin/picserve?FILENAME=pic%201.jpg"
fail=0
cmp -s "$work/expected" "$work/got" || { echo "FAIL: body differs"; fail=1; }
grep -qi '^Content-type: image/jpeg' "$work/headers" || { echo "FAIL: content type"; cat "$work/headers"; fail=1; }
[ ! -e "$work/site/pictures/PIC 1.JPG" ] || { echo "FAIL: file not deleted"; fail=1; }

# A second request for the same name finds nothing, and a hard link to a file elsewhere is refused:
# 404 with an empty body.
echo secret > "$work/secret"
ln "$work/secret" "$work/site/pictures/LINK.JPG"
for name in pic%201.jpg link.jpg; do
  code=$(curl -s -o "$work/again" -w '%{http_code}' "http://127.0.0.1:$port/cgi-bin/picserve?FILENAME=$name")
  [ "$code" = 404 ] && [ ! -s "$work/again" ] || { echo "FAIL: $name: status $code, $(wc -c <"$work/again") bytes"; fail=1; }
done
# The INI file is not served.
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/cgi-bin/picserve.ini")
[ "$code" = 403 ] || { echo "FAIL: INI file served with status $code"; fail=1; }

[ $fail -eq 0 ] && echo "picserve through lighttpd: ok"
exit $fail
