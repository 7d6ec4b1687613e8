#!/usr/bin/env bash
# Rewrites the golden files of the render tests from the current output, then shows what changed.
# Usage: tests/render/update_goldens.sh BUILD_DIR [GTEST_FILTER]
set -eu
build=${1:?usage: update_goldens.sh BUILD_DIR [GTEST_FILTER]}
filter=${2:-'*Render*:*Golden*'}
here=$(cd "$(dirname "$0")" && pwd)
VX_UPDATE_GOLDENS=1 "$build/tests/vxgrid_tests" --gtest_filter="$filter"
git -C "$here" status --short -- golden
git -C "$here" diff --stat -- golden
