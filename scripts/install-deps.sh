#!/usr/bin/env bash
# Installs what vxgrid needs to build and test on Debian 12 (run as root or with sudo available).
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev googletest libbenchmark-dev
          zlib1g-dev   # deflate for .xlsx workbooks and the .zip of a table with its memo file
          libsqlite3-dev libicu-dev sqlite3 lighttpd curl libmicrohttpd-dev python3
          libpq-dev postgresql   # PostgreSQL datasets; the tests start their own server
          clang-format
          clang libclang-rt-14-dev   # the fuzz targets (libFuzzer, address and undefined-behaviour checks)
          python3-xlrd nodejs
          python3-openpyxl python3-dbfread python3-dbf dbview   # readers of the exported files
          libreoffice-calc-nogui   # one more reader of .xlsx workbooks (headless conversion)
          pxlib-dev   # pxlib (GPL) only in the Paradox tests' reader program
          mdbtools    # reads the exported Access databases back in the tests
          dpkg-dev file lintian   # the Debian package: CPack with dpkg-shlibdeps, and its checks
          doxygen)    # the API reference (the docs target)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
