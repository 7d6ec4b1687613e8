#!/usr/bin/env bash
# The browser tests: run.sh BUILD_DIR. Installs Debian's Chromium and the pinned playwright-core,
# then runs every tests/e2e/*.test.mjs with node's test runner against the hosts of BUILD_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)

if [ ! -x /usr/bin/chromium ] || ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  pkgs=(chromium)
  command -v node >/dev/null || pkgs+=(nodejs)
  command -v npm >/dev/null || pkgs+=(npm)
  $SUDO apt-get install -y -qq --no-install-recommends "${pkgs[@]}"
fi
cd "$here"
npm ci --no-audit --no-fund --loglevel=error
VXGRID_BUILD="$build" node --test --test-concurrency=1 ./*.test.mjs
