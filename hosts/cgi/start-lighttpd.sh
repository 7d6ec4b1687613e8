#!/usr/bin/env bash
# Serves the CGI site on 127.0.0.1: start-lighttpd.sh [PORT] [BUILD_DIR] [SITE_DIR]
# Runs lighttpd in the foreground; stop it with Ctrl-C.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
port=${1:-8081}
build=${2:-$repo/build}
site=${3:-$build/cgi-site}
command -v lighttpd >/dev/null || { echo "lighttpd is not installed (apt-get install lighttpd)" >&2; exit 1; }
conf=$(bash "$repo/hosts/cgi/make-site.sh" "$build" "$site" "$port")
echo "serving http://127.0.0.1:$port/cgi-bin/vxgrid.cgi (the demo grid; images under /img/)" >&2
exec lighttpd -D -f "$conf"
