#!/usr/bin/env bash
# The test command: installs dependencies, then builds and runs the whole suite twice, once as a
# normal build and once under AddressSanitizer + UndefinedBehaviorSanitizer with leak checks; the
# browser tests of the hosts run after the normal build's suite, and each fuzz target runs for a
# bounded time at the end (the request targets once more on long inputs).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/install-deps.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
tree_before=$(git status --porcelain 2>/dev/null || true)
# Temporary files of the tests go under the build directory, so that every server and browser
# they start names that directory on its command line: anything still running from there after
# the tests is a process they left behind.
check_leftovers() {
  local dir=$here/$1 left
  sleep 1
  left=$(pgrep -af -- "$dir/" || true)
  if [ -n "$left" ]; then
    echo "FAIL: processes left behind by the tests in $1:"; echo "$left"; status=1
  fi
}
run_suite() {
  local dir=$1; shift
  echo "== building $dir"
  bash scripts/build.sh "$dir" "$@"
  echo "== testing $dir"
  mkdir -p "$dir/run-tmp"
  (cd "$dir" && TMPDIR=$here/$dir/run-tmp ctest --output-on-failure -j"$(nproc)") || status=1
  check_leftovers "$dir"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The hosts in a real browser (Chromium), after the normal build's tests.
echo "== browser tests on build"
TMPDIR=$here/build/run-tmp bash tests/e2e/run.sh build || status=1
check_leftovers build
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVXGRID_SANITIZE=ON
# Every fuzz target for a bounded, seeded run, in a clang build of its own (scripts/fuzz.sh); then
# the request targets for 20 seconds each on inputs of megabytes, where work that grows faster
# than the input runs into the time limit of an input.
echo "== fuzz targets"
bash scripts/fuzz.sh --seeded 1000 || status=1
bash scripts/fuzz.sh --long-inputs 20 || status=1
if [ "$(git status --porcelain 2>/dev/null)" != "$tree_before" ]; then
  echo "FAIL: the tests changed the source tree:"; git status --short; status=1
fi

if [ $status -eq 0 ]; then echo "all test suites passed"; else echo "test suites FAILED"; fi
exit $status
