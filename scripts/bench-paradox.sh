#!/usr/bin/env bash
# Paradox export benchmark (not part of the test command): 100,000 rows x 10 columns written by
# our Paradox writer, beside LibreOffice converting the same rows from CSV in the same run.
# LibreOffice has no Paradox export filter, so it writes the nearest kind it can: a dBase table.
# Reports wall time and peak memory (maximum resident set size) of each.
#   bash scripts/bench-paradox.sh [ROWS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
rows=${1:-100000}

bash scripts/install-deps.sh
if ! command -v soffice >/dev/null || ! command -v /usr/bin/time >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui libreoffice-base-drivers time
fi
bash scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DVXGRID_BUILD_BENCHMARKS=ON -DVXGRID_BUILD_TESTS=OFF

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== vxgrid Paradox writer"
build-bench/benchmarks/bench_paradox "$out" "$rows"

echo "== LibreOffice: the same rows from CSV to dBase (.dbf)"
# A profile of its own, so that a running office or a first-start dialog does not interfere.
/usr/bin/time -f "wall %e s, peak memory %M KiB" \
  soffice --headless -env:UserInstallation="file://$out/lo-profile" \
    --infilter="CSV:44,34,76,1" --convert-to dbf --outdir "$out" "$out/bench.csv" >/dev/null
ls -l "$out/bench.dbf" | awk '{print "file " $5 " bytes"}'
