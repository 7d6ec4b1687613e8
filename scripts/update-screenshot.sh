#!/usr/bin/env bash
# Refreshes the README's picture on purpose: update-screenshot.sh [BUILD_DIR]
# Runs the browser tests on the web-module host (they write BUILD_DIR/e2e/screenshot.png and the
# phone's screenshot-phone.png) and copies the pictures to docs/; commit them after looking.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
rm -f "$build/e2e/screenshot.png" "$build/e2e/screenshot-phone.png"
VXGRID_E2E_HOSTS=webmodule bash "$repo/tests/e2e/run.sh" "$build"
cp "$build/e2e/screenshot.png" "$repo/docs/screenshot.png"
cp "$build/e2e/screenshot-phone.png" "$repo/docs/screenshot-phone.png"
echo "docs/screenshot.png and docs/screenshot-phone.png updated from $build/e2e/"
