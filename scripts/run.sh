#!/usr/bin/env bash
# The main job: installs dependencies, builds, and prints the HTML of a sample grid.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVXGRID_BUILD_TESTS=OFF >&2
exec build/examples/sample_grid "$@"
