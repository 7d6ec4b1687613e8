#!/usr/bin/env bash
# Builds the fuzz targets under libFuzzer (clang; address and undefined-behaviour checks) in
# build-fuzz and runs each of them:
#   fuzz.sh [--time SECONDS | --runs N | --merge | --long-inputs SECONDS] [TARGET...]
#   (TARGET: form, text, ...; default all)
# Default: 15 seconds a target, the test command's bounded run. A long run: --runs 10000000
# (scripts/fuzz-long.sh). --long-inputs: the request targets (form, posted, host; default those
# three) for SECONDS each on inputs of up to 4 MB, from seeds of a few MB made here (requests of
# hundreds of thousands of repeated fields, the shapes that once made the parsers quadratic),
# each input with a time limit of LONG_INPUT_TIMEOUT seconds (default 10): work that grows faster
# than the input shows as a timeout finding. A linear parser needs well under a second for the
# longest of them. Each target starts from its seeds and regression inputs in fuzz/; what it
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
  --long-inputs) limit=(-max_total_time="$2"); long_inputs=1; shift 2 ;;
esac
long_inputs=${long_inputs:-0}

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
  "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
  -DVXGRID_FUZZ=ON -DVXGRID_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$dir" -j"$(nproc)" --target fuzz_all || exit 1

targets=("$@")
[ ${#targets[@]} -eq 0 ] && [ $long_inputs -eq 1 ] && targets=(form posted host)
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
# The seeds of the long-input mode: form-encoded bodies (the host target's as a POST, and one as
# the query of a GET, in both modes, without the hosts' limit of fields).
repeat() {  # TEXT COUNT: TEXT written COUNT times
  yes "$1" | head -n "$2" | tr -d '\n'
}
long_bodies() {  # DIR
  local d=$1
  { printf 'GName=Grid1&GCHECKON.x=0&GCHECKON.y=0&'; repeat 'GSel=1&' 300000; } >"$d/sel"
  { printf 'GName=Grid1&'; repeat 'GRecNo1=1&' 100000; repeat 'GRecNo1.x=0&' 150000; } >"$d/recno"
  { printf 'GName=Grid1&'; repeat 'GSortASC1=0&' 100000; repeat 'GSortASC_1.x=0&' 150000; } >"$d/sort"
  { printf 'GName=Grid1&GUPDATE.x=1&GUPDATE.y=1&'; seq 200000 | sed 's/.*/GCELL_&_1=x\&/' | tr -d '\n'; } >"$d/cells"
  { printf 'GName=Grid1&'; repeat 'GPage=1&' 300000; } >"$d/pages"
  { repeat 'GPage=3&' 150000; printf 'GName=Grid1&'; repeat 'GRPP=7&' 150000; } >"$d/section"
  repeat '%41' 1000000 >"$d/percent"
}
long_seeds() {  # TARGET DIR
  mkdir -p "$2"
  case $1 in
    form | posted) long_bodies "$2" ;;
    host)
      local bodies=$2/bodies b
      mkdir -p "$bodies"
      long_bodies "$bodies"
      # First byte: 1 POST, 2 the script-host mode, 4 no limit of fields; then the path and the
      # query string, each ended by a backslash; then the body.
      for b in "$bodies"/*; do
        { printf '\005/\\\\'; cat "$b"; } >"$2/webmodule-$(basename "$b")"
        { printf '\007/\\\\'; cat "$b"; } >"$2/asp-$(basename "$b")"
      done
      { printf '\004/\\'; cat "$bodies/sel"; printf '\\'; } >"$2/get-sel"
      rm -r "$bodies"
      ;;
  esac
}

for t in "${targets[@]}"; do
  if [ $long_inputs -eq 1 ]; then
    # Made afresh, and a corpus of its own that starts empty: a run takes the same time whatever
    # ran before it, and its inputs of megabytes do not join the short runs' corpus.
    seeds=$dir/long-seeds/$t
    rm -rf "$seeds" "$dir/corpus-long/$t"
    long_seeds "$t" "$seeds"
    mkdir -p "$dir/corpus-long/$t" "$dir/findings/$t"
    log=$dir/findings/$t.long.log
    start=$SECONDS
    # -len_control=0: inputs of any length up to -max_len from the start, not grown slowly.
    "$dir/fuzz/fuzz_$t" "${limit[@]}" -max_len=4194304 -len_control=0 -timeout="${LONG_INPUT_TIMEOUT:-10}" \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/findings/$t/" "$dir/corpus-long/$t" "$seeds" \
      >"$log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ $rc -eq 0 ]; then
      echo "fuzz $t, long inputs: ${runs:-?} executions in $((SECONDS - start)) s, no findings"
    else
      status=1
      echo "FAIL: fuzz $t, long inputs (exit $rc) after ${runs:-?} executions; input in $dir/findings/$t/, log $log:"
      grep -E "ERROR|SUMMARY|fuzz check failed|runtime error|Test unit written|timeout" "$log" | head -12
    fi
    continue
  fi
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
