#!/usr/bin/env bash
# Export speed: 100,000 rows x 10 columns to .xls, .dbf, .mdb (Access) and .db (Paradox) by
# vxgrid, beside LibreOffice converting the same data from CSV, with the time and peak memory of
# each. LibreOffice writes neither Access nor Paradox files: its .dbf run is the nearest
# comparison for those two.
#   bash scripts/bench-export.sh [BUILD_DIR] [ROWS]
# Installs LibreOffice (calc and the dBase driver) when it is missing; builds the benchmarks.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
rows=${2:-100000}
if ! command -v soffice >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui libreoffice-base-drivers
fi
cmake -S "$repo" -B "$build" -DVXGRID_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_export >/dev/null
bench="$build/benchmarks/bench_export"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "SECONDS PEAK_MB" of one command (wall time of the whole process).
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err"; return 1; }
  read -r secs kb <"$work/time"
  echo "$secs $((kb / 1024))"
}

"$bench" csv "$rows" "$work/data.csv"
printf '%-28s %10s %10s %12s\n' "$rows rows x 10 columns" seconds "peak MB" "file bytes"
declare -A took
for kind in xls dbf mdb db; do
  read -r secs mb < <(measure "$bench" "$kind" "$rows" "$work/vx")
  took[vx-$kind]=$secs
  printf '%-28s %10s %10s %12s   (export alone: %ss)\n' "vxgrid $kind" "$secs" "$mb" \
    "$(stat -c %s "$work/vx.$kind")" "$(cat "$work/out")"
done
for kind in xls dbf; do
  read -r secs mb < <(measure env HOME="$work" soffice --headless --infilter='Text - txt - csv (StarCalc):44,34,76' \
    --convert-to "$kind" --outdir "$work/lo" "$work/data.csv")
  took[lo-$kind]=$secs
  printf '%-28s %10s %10s %12s\n' "LibreOffice csv -> $kind" "$secs" "$mb" "$(stat -c %s "$work/lo/data.$kind" 2>/dev/null || echo -)"
done
for kind in xls dbf mdb db; do
  ref=$kind note=""
  [ -n "${took[lo-$kind]:-}" ] || { ref=dbf; note=" (its .dbf run)"; }
  awk -v a="${took[lo-$ref]}" -v b="${took[vx-$kind]}" -v k="$kind" -v n="$note" \
    'BEGIN { printf "%s: vxgrid is %.1fx faster than LibreOffice%s\n", k, (b > 0 ? a / b : 0), n }'
done
echo "(LibreOffice keeps at most 65,536 rows of a sheet in .xls; vxgrid puts the rest on further sheets.)"
