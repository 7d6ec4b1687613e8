#!/usr/bin/env bash
# Exported files read back by independent readers: readers.sh BUILD_DIR.
# python3-xlrd (Debian) and SheetJS for .xls, the npm dbffile package for .dbf, and LibreOffice
# for .dbf when it is installed (scripts/bench-export.sh installs it); then the readers' matrix
# (check_matrix.py): every kind read by xlrd, SheetJS, openpyxl, Python's csv, mdb-reader,
# mdbtools, dbfread, dbffile, python3-dbf, dbview, pxlib and, when installed, LibreOffice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: readers.sh BUILD_DIR}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/tests/formats/export_fixture" "$out" >/dev/null
status=0
/usr/bin/python3 "$here/check_xls.py" "$out/grid.xls" "$out/big.xls" || status=1

if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
TZ=UTC node "$here/check_readers.mjs" "$out" || status=1

# The readers' matrix: every kind, every reader at hand (mdb-reader lives with the Access tests,
# whose fixture installs it: installing it again here would pull it from under them).
[ -d "$here/../jet/node_modules/mdb-reader" ] || bash "$here/../jet/setup.sh"
TZ=UTC /usr/bin/python3 "$here/check_matrix.py" "$out/matrix" "$build/tests/paradox/pxread" "$here" "$here/../jet" ||
  status=1

if command -v soffice >/dev/null; then
  # LibreOffice: the dBase table with its memo file, read as Windows-1252.
  HOME="$out" soffice --headless --infilter=dBase:1252 \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$out/lo" "$out/grid.dbf" >/dev/null 2>&1
  /usr/bin/python3 - "$out/lo/grid.csv" <<'PY' || status=1
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8")))
# LibreOffice 7.4 reads byte 0x80 as U+0080 rather than the euro sign here, so that character is
# left to dbffile; the rest must match.
want = ['Say "hi"', "Z\u00f6e  ?", ""]
got = [r[0] for r in rows[1:4]]
got[1] = got[1].replace("\u20ac", "").replace("\x80", "")
if got != want or "x" * 600 not in rows[1][-1]:
    print("libreoffice dbf:", got, len(rows[1][-1]))
    sys.exit(1)
PY
else
  echo "LibreOffice is not installed: its check is left out"
fi
exit $status
