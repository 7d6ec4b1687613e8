#!/usr/bin/env bash
# Rewrites the golden files from the current output, on purpose: update-goldens.sh BUILD_DIR [CTEST_REGEX]
# Runs the tests (all, or those CTEST_REGEX names) with VX_UPDATE_GOLDENS=1, which rewrites every
# golden that differs (those tests fail in this pass), shows the full diff of every golden folder
# under tests/ for review, then runs the same tests again normally: the exit status is theirs.
# Nothing is committed; keep the new goldens only after reading the diff.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: update-goldens.sh BUILD_DIR [CTEST_REGEX]}" && pwd)
regex=${2:-.}

mapfile -t folders < <(cd "$repo" && find tests -type d -name golden | sort)
[ ${#folders[@]} -gt 0 ] || { echo "no golden folders under tests/" >&2; exit 1; }

echo "== rewriting goldens (tests that rewrite a file report a failure here)"
(cd "$build" && VX_UPDATE_GOLDENS=1 ctest -j2 -R "$regex" >/dev/null) || true

echo "== changes in ${folders[*]}"
git -C "$repo" status --short -- "${folders[@]}"
git -C "$repo" --no-pager diff --text -- "${folders[@]}"

echo "== the tests against the rewritten goldens"
(cd "$build" && ctest -j2 -R "$regex" --output-on-failure)
