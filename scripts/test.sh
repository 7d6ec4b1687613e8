#!/usr/bin/env bash
# The test command: installs dependencies, then builds and runs the whole suite twice, once as a
# normal build and once under AddressSanitizer + UndefinedBehaviorSanitizer with leak checks; the
# browser tests of the hosts run after the normal build's suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/install-deps.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
run_suite() {
  local dir=$1; shift
  echo "== building $dir"
  bash scripts/build.sh "$dir" "$@"
  echo "== testing $dir"
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)") || status=1
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The hosts in a real browser (Chromium), after the normal build's tests.
echo "== browser tests on build"
bash tests/e2e/run.sh build || status=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVXGRID_SANITIZE=ON

if [ $status -eq 0 ]; then echo "all test suites passed"; else echo "test suites FAILED"; fi
exit $status
