#!/usr/bin/env bash
# Refreshes the README's picture on purpose: update-screenshot.sh [BUILD_DIR]
# Runs the browser tests on the web-module host (they write BUILD_DIR/e2e/screenshot.png) and
# copies the picture to docs/screenshot.png; commit it after looking at it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
rm -f "$build/e2e/screenshot.png"
VXGRID_E2E_HOSTS=webmodule bash "$repo/tests/e2e/run.sh" "$build"
cp "$build/e2e/screenshot.png" "$repo/docs/screenshot.png"
echo "docs/screenshot.png updated from $build/e2e/screenshot.png"
