#!/usr/bin/env bash
# The main job: installs dependencies, builds, writes the demo database (customers and their
# orders) and serves it with vxgrid-serve: a customers grid with each customer's orders below.
# Extra arguments go to vxgrid-serve (for example --port 9000, --mode asp or --edit: edit controls on).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVXGRID_BUILD_TESTS=OFF >&2
mkdir -p build/demo-data
# Made once and kept, so that edits made in the browser survive a restart; a file from an older
# version of the generator (Windows-1252 text) is made again.
build/demo/vxgrid-demo-db --update build/demo-data/demo.db >&2
echo "Open the address below in a browser; Ctrl-C stops the server." >&2
exec build/hosts/serve/vxgrid-serve --table customers --detail orders:CustomerId=Id \
  --pick Status=statuses:Description:Code "$@" build/demo-data/demo.db
