#!/usr/bin/env bash
# Installs the readers the Access tests use: npm's mdb-reader, pinned by package-lock.json, and
# npm itself from Debian when it is missing (as the browser tests do). mdbtools comes from
# scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
npm ci --no-audit --no-fund --loglevel=error >/dev/null
