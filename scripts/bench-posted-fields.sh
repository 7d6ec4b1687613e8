#!/usr/bin/env bash
# The posted-field protocol at 8,000 and 64,000 repeated fields (benchmarks/bench_posted_fields.cpp):
#   bash scripts/bench-posted-fields.sh [BUILD_DIR] [RUNS]
# Builds the benchmark in BUILD_DIR (default build-bench, Release) and prints, for repeated GSel,
# GRecNo, GSort and GCELL_ fields, one request's instructions at both sizes and their ratio
# (valgrind's callgrind, counting the protocol only: the same figures on every machine), then the
# CPU times and their ratio (best of RUNS, default 5). Fails when eight times the fields cost more
# than ten times the instructions. Not part of the test suite; installs valgrind when missing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
runs=${2:-5}
if ! command -v valgrind >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends valgrind >/dev/null
fi
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVXGRID_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_posted_fields >/dev/null
bench="$build/benchmarks/bench_posted_fields"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # KIND FIELDS
  valgrind --tool=callgrind --toggle-collect='*Protocol*' --callgrind-out-file="$work/out" \
    "$bench" --one "$1" "$2" >/dev/null 2>&1
  sed -n 's/^summary: *//p' "$work/out"
}
status=0
printf '%-8s %16s %16s %8s\n' fields '8,000 (instr.)' '64,000 (instr.)' ratio
for kind in GSel GRecNo GSort GCELL_; do
  small=$(instructions "$kind" 8000)
  large=$(instructions "$kind" 64000)
  ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.1f", b / a }')
  note=
  if awk -v r="$ratio" 'BEGIN { exit !(r > 10) }'; then note="  more than 10 times"; status=1; fi
  printf '%-8s %16s %16s %8s%s\n' "$kind" "$small" "$large" "$ratio" "$note"
done
echo
"$bench" "$runs"
exit $status
