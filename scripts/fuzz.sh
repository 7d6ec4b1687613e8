#!/usr/bin/env bash
# Builds the fuzz targets under libFuzzer (clang; address and undefined-behaviour checks) in
# build-fuzz and runs each of them:
#   fuzz.sh [--time SECONDS | --runs N | --merge] [TARGET...]   (TARGET: form, text, ...; default all)
# Default: 15 seconds a target, the test command's bounded run. A long run: --runs 10000000
# (scripts/fuzz-long.sh). Each target starts from its seeds and regression inputs in fuzz/; what it
# adds to the corpus goes to build-fuzz/corpus/TARGET, so the tree stays as it is. An input that
# fails is written to build-fuzz/findings/TARGET/ and the script fails; keep it as
# fuzz/regressions/TARGET/NAME with the fix, and the test suite replays it from then on.
# --merge folds a run's corpus into the seeds: the inputs of build-fuzz/corpus/TARGET that reach
# something the seeds do not are copied to fuzz/corpus/TARGET, so that the next run, on any machine,
# goes on from there instead of from the start.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$here/build-fuzz
limit=(-max_total_time=15)
long=
merge=0
case "${1:-}" in
  --time) limit=(-max_total_time="$2"); shift 2 ;;
  # A long run spends its time on inputs, not on bookkeeping: without the entropic power schedule
  # (on the slow targets libFuzzer's feature counting took a third of the time), with shorter
  # allocation stacks and a smaller quarantine (fewer fresh pages to fault in). The host target
  # runs 1.8 times as fast so.
  --runs) limit=(-runs="$2" -entropic=0); long=:malloc_context_size=5:quarantine_size_mb=32; shift 2 ;;
  # A fixed seed and count: the same inputs on every machine, so that a bounded run in the test
  # command passes or fails alike everywhere (open faults are found by the long runs).
  --seeded) limit=(-runs="$2" -seed=1); shift 2 ;;
  --merge) merge=1; shift ;;
esac

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
  "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
  -DVXGRID_FUZZ=ON -DVXGRID_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$dir" -j"$(nproc)" --target fuzz_all || exit 1

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz/fuzz_*.cpp; do n=$(basename "$f" .cpp); targets+=("${n#fuzz_}"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1$long
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Scratch files go to a RAM disk where there is one: the targets write files, and the file writer
# syncs each one to disk, which on a disk made the INI and text targets spend more than half their
# time waiting (2.5 times as many executions a second on /dev/shm).
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/vxgrid-fuzz.XXXXXX) || exit 1
  trap 'rm -rf "$TMPDIR"' EXIT
else
  TMPDIR=$dir/tmp
  mkdir -p "$TMPDIR"
fi
export TMPDIR
status=0
if [ $merge -eq 1 ]; then
  for t in "${targets[@]}"; do
    seeds=$here/fuzz/corpus/$t
    mkdir -p "$dir/corpus/$t" "$dir/findings"
    before=$(ls "$seeds" | wc -l)
    "$dir/fuzz/fuzz_$t" -merge=1 -timeout=30 -rss_limit_mb=2048 "$seeds" "$dir/corpus/$t" >"$dir/findings/$t.merge.log" 2>&1 || {
      echo "FAIL: merging $t, log $dir/findings/$t.merge.log"; status=1; continue; }
    echo "fuzz $t: $(($(ls "$seeds" | wc -l) - before)) inputs added to fuzz/corpus/$t"
  done
  exit $status
fi
for t in "${targets[@]}"; do
  # The text reader works in blocks and 16-byte steps up to 4080 bytes: longer inputs reach both.
  maxlen=4096
  [ "$t" = text ] && maxlen=20000
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t"
  log=$dir/findings/$t.log
  dirs=("$dir/corpus/$t" "$here/fuzz/corpus/$t")
  [ -d "$here/fuzz/regressions/$t" ] && dirs+=("$here/fuzz/regressions/$t")
  start=$SECONDS
  "$dir/fuzz/fuzz_$t" "${limit[@]}" -max_len=$maxlen -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t/" "${dirs[@]}" \
    >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in $((SECONDS - start)) s (${rate:-?}/s), no findings"
  else
    status=1
    echo "FAIL: fuzz $t (exit $rc) after ${runs:-?} executions; input in $dir/findings/$t/, log $log:"
    grep -E "ERROR|SUMMARY|fuzz check failed|runtime error|Test unit written" "$log" | head -12
  fi
done
exit $status
