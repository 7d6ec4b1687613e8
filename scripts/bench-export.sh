#!/usr/bin/env bash
# Export speed: 100,000 rows x 10 columns to .xls, .dbf, .mdb (Access) and .db (Paradox) by
# vxgrid, beside LibreOffice converting the same data from CSV, with the time and peak memory of
# each. LibreOffice writes neither Access nor Paradox files: its .dbf run is the nearest
# comparison for those two.
#   bash scripts/bench-export.sh [BUILD_DIR] [ROWS]
# With --all-rows, a download of all rows in every kind through vxgrid-serve instead (see
# all_rows below):
#   bash scripts/bench-export.sh --all-rows [BUILD_DIR] [ROWS] [LIBREOFFICE_ROWS]
# Installs LibreOffice (calc and the dBase driver) when it is missing; builds the benchmarks.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
all_rows_mode=no
if [ "${1:-}" = --all-rows ]; then
  all_rows_mode=yes
  shift
fi
build=${1:-$repo/build}
rows=${2:-100000}
if ! command -v soffice >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui libreoffice-base-drivers
fi

# A download of all rows of a table of ROWS (default 1,000,000) x 10 columns (integers, doubles,
# texts, dates, date-times, Booleans) in every kind, each through a vxgrid-serve of its own: the
# seconds curl takes for the whole file, the server's peak memory (VmHWM) above what it had after
# serving a page, and the file's bytes; then LibreOffice converting the CSV download of the same
# rows (LIBREOFFICE_ROWS of them, default all; its time is scaled up to ROWS when fewer) to the
# same kind, or to the nearest it writes (.dbf for .mdb and .db, .csv for text), and the ratio.
all_rows() {
  local rows=${1:-1000000} lo_rows=${2:-${1:-1000000}}
  cmake --build "$build" --target vxgrid-serve >/dev/null

  work=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  /usr/bin/python3 - "$work/bench.db" "$rows" <<'PY'
import sqlite3, random, sys
c = sqlite3.connect(sys.argv[1])
c.execute("create table big(id integer primary key, name text, city text, qty integer, price real, ratio real,"
          " made date, stamp datetime, flag boolean, note text)")
r = random.Random(1)
c.executemany("insert into big values(?,?,?,?,?,?,?,?,?,?)",
              ((i, "name %d" % r.randrange(10**6), "city %d" % (i % 997), r.randrange(-10**6, 10**6),
                r.randrange(10**7) / 100, r.random(), "20%02d-%02d-%02d" % (i % 30, i % 12 + 1, i % 28 + 1),
                "2021-03-04 05:06:07", i % 2, "note text %d with some words" % i) for i in range(1, int(sys.argv[2]) + 1)))
c.commit()
PY
  declare -A took
  printf '%-22s %10s %14s %14s\n' "$rows rows x 10" seconds "peak MB above" "file bytes"
  local kind url idle peak secs
  for kind in TXT CSV XLSX XLS MDB DBF DB; do
    "$build/hosts/serve/vxgrid-serve" --port 0 --threads 1 --table big "$work/bench.db" >"$work/serve.out" 2>"$work/serve.err" &
    pid=$!
    for _ in $(seq 100); do grep -q "at http://" "$work/serve.out" && break; sleep 0.1; done
    url=$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/serve.out")
    curl -s -o /dev/null "$url"
    idle=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    secs=$(curl -s -o "$work/all.$kind" -w '%{time_total}' \
      --data "GName=Grid1&GSave=$kind&GSaveRows=all&GSAVEAS.x=1&GSAVEAS.y=1" "$url")
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    took[$kind]=$secs
    printf '%-22s %10.2f %14.1f %14s\n' "vxgrid-serve $kind" "$secs" "$(((peak - idle) / 1024)).$((((peak - idle) % 1024) * 10 / 1024))" \
      "$(stat -c %s "$work/all.$kind")"
  done
  # LibreOffice converts the CSV download (its first LIBREOFFICE_ROWS rows).
  head -n $((lo_rows + 1)) "$work/all.CSV" >"$work/data.csv"
  local lo out
  for lo in xlsx xls dbf csv; do
    out=$lo
    [ $lo = csv ] && out="csv:Text - txt - csv (StarCalc):9,34,76"
    mkdir -p "$work/lo"
    /usr/bin/time -f '%e' -o "$work/lo.time" env HOME="$work" soffice --headless \
      --infilter='Text - txt - csv (StarCalc):44,34,76' --convert-to "$out" --outdir "$work/lo" "$work/data.csv" \
      >/dev/null 2>&1 || true
    secs=$(awk -v r="$rows" -v l="$lo_rows" '{ printf "%.2f", $1 * r / l }' "$work/lo.time")
    took[lo-$lo]=$secs
    printf '%-22s %10s %14s %14s\n' "LibreOffice csv->$lo" "$secs" "" \
      "$(stat -c %s "$work/lo/data.$lo" 2>/dev/null || echo -)$([ "$lo_rows" != "$rows" ] && echo " ($lo_rows rows, time scaled)")"
    rm -rf "$work/lo"
  done
  local ref
  for kind in TXT CSV XLSX XLS MDB DBF DB; do
    case $kind in TXT | CSV) ref=csv ;; XLSX) ref=xlsx ;; XLS) ref=xls ;; *) ref=dbf ;; esac
    awk -v a="${took[lo-$ref]}" -v b="${took[$kind]}" -v k="$kind" -v r="$ref" \
      'BEGIN { printf "%s: %.1fx faster than LibreOffice to .%s\n", k, (b > 0 ? a / b : 0), r }'
  done
  echo "(LibreOffice keeps at most 65,536 rows of a sheet in .xls and writes no .mdb or .db.)"
}
if [ $all_rows_mode = yes ]; then
  all_rows "${2:-1000000}" "${3:-}"
  exit 0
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
