#!/usr/bin/env bash
# The Debian package: built by CPack from the built tree, checked by lintian, installed with
# dpkg -i, then used from /usr: vxgrid-serve --help, the demo database made and served with the
# images found without --images. The package is removed (purged) again however the test ends.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: deb.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
source "$repo/tests/package/lib.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package needs root"; exit 77
fi
# One package test on the machine at a time, whichever tree it runs from.
exec 9>/var/lock/vxgrid-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' vxgrid 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a vxgrid package is installed already; this test would replace and remove it"; exit 77
fi
host_test_init package-deb
installed=0
cleanup() {
    if [ $installed = 1 ]; then dpkg --purge vxgrid >"$work/remove.log" 2>&1 || cat "$work/remove.log"; fi
    host_test_cleanup
}
trap cleanup EXIT
fail=0

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { echo "FAIL: cpack:"; tail -30 "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/vxgrid_*.deb)
echo "built $(basename "$deb"):"
dpkg-deb -f "$deb" Depends

# Errors are failures; the warnings left are explained in the README.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { echo "FAIL: lintian finds errors:"; fail=1; }
  grep -v "root privileges" "$work/lintian.log" || true
else
  echo "lintian missing (apt-get install lintian): not checked"
fi

installed=1
dpkg -i "$deb" >"$work/install.log" 2>&1 || { echo "FAIL: dpkg -i:"; cat "$work/install.log"; exit 1; }
/usr/bin/vxgrid-serve --help >"$work/help.txt" && grep -q -- "--images DIR" "$work/help.txt" ||
  { echo "FAIL: /usr/bin/vxgrid-serve --help"; cat "$work/help.txt"; fail=1; }
[ -x /usr/lib/cgi-bin/vxgrid.cgi ] && [ -x /usr/lib/cgi-bin/picserve ] || { echo "FAIL: the CGI programs are missing"; fail=1; }
/usr/bin/vxgrid-demo-db "$work/demo.db" >/dev/null
serve_program=/usr/bin/vxgrid-serve
start_serve url --table customers --detail orders:CustomerId=Id "$work/demo.db"
expect_page "$url" "$work/page.html" "customers" || fail=1
expect_page "${url}img/GNextPage.gif" "$work/image.gif" "GIF8" || fail=1
stop_serve "$served_pid"

dpkg --purge vxgrid >"$work/remove.log" 2>&1 || { echo "FAIL: dpkg --purge:"; cat "$work/remove.log"; fail=1; }
installed=0
[ ! -e /usr/bin/vxgrid-serve ] || { echo "FAIL: /usr/bin/vxgrid-serve is still there after dpkg --purge"; fail=1; }
exit $fail
