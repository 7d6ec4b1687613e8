#!/usr/bin/env bash
# Lays out a CGI site for lighttpd: make-site.sh BUILD_DIR SITE_DIR PORT
#   SITE_DIR/cgi-bin/   picserve (+ picserve.ini) and, once built, vxgrid.cgi (+ vxgrid.cgi.ini,
#                       pointing at SITE_DIR/data/demo.db: customers with their orders below)
#   SITE_DIR/data/      the demo database, made once by the build's vxgrid-demo-db
#   SITE_DIR/img/       the grid's button images (GTab.Gif too: the error box spells it so)
#   SITE_DIR/pictures/  picserve's image directory (files put here are sent once, then deleted)
#   SITE_DIR/lighttpd.conf, listening on 127.0.0.1:PORT only, passing $TMPDIR (when set) to
#                       the CGI programs; with PGPASSFILE set, the CGI programs get it too
#                       (mod_setenv), for a PostgreSQL Source whose password is kept in that file
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: make-site.sh BUILD_DIR SITE_DIR PORT}" && pwd)
site=${2:?usage: make-site.sh BUILD_DIR SITE_DIR PORT}
port=${3:?usage: make-site.sh BUILD_DIR SITE_DIR PORT}

mkdir -p "$site/cgi-bin" "$site/img" "$site/pictures" "$site/logs" "$site/docroot"
site=$(cd "$site" && pwd)

install -m 0755 "$build/picserve/picserve" "$site/cgi-bin/picserve"
printf '[Settings]\r\nPath=%s/\r\n' "$site/pictures" > "$site/cgi-bin/picserve.ini"

if [ -x "$build/hosts/cgi/vxgrid.cgi" ]; then
  install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$site/cgi-bin/vxgrid.cgi"
  mkdir -p "$site/data"
  if [ ! -e "$site/data/demo.db" ]; then
    "$build/demo/vxgrid-demo-db" "$site/data/demo.db" >/dev/null
  fi
  # VXGRID_CGI_EDIT=true turns the edit controls on.
  printf '[Grid]\r\nSource=%s\r\nTable=customers\r\nDetail=orders:CustomerId=Id\r\nRowsPerPage=40\r\nDetailRowsPerPage=10\r\nEdit=%s\r\nImagesURL=/img/\r\nPick=Status=statuses:Description:Code\r\n' \
    "$site/data/demo.db" "${VXGRID_CGI_EDIT:-false}" > "$site/cgi-bin/vxgrid.cgi.ini"
fi
if [ -d "$repo/images/gif" ]; then
  cp "$repo"/images/gif/*.gif "$site/img/" 2>/dev/null || true
  # The error box's template asks for GTab.Gif; the file is GTab.gif.
  if [ -e "$site/img/GTab.gif" ]; then cp "$site/img/GTab.gif" "$site/img/GTab.Gif"; fi
fi

# A CGI program sees only what the server hands it: PGPASSFILE goes through mod_setenv, and so does
# TMPDIR (lighttpd passes none of its own), so that the site's programs find the same edit lock
# directory as a vxgrid-serve started beside them. One assignment: lighttpd takes a key once.
environment=()
[ -n "${PGPASSFILE:-}" ] && environment+=("\"PGPASSFILE\" => \"$PGPASSFILE\"")
[ -n "${TMPDIR:-}" ] && environment+=("\"TMPDIR\" => \"$TMPDIR\"")
setenv=
if [ ${#environment[@]} -gt 0 ]; then
  setenv="setenv.add-environment = ($(IFS=,; echo "${environment[*]}"))"
fi

cat > "$site/lighttpd.conf" <<CONF
server.modules = ("mod_access", "mod_alias", "mod_setenv", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$site/docroot"
server.errorlog = "$site/logs/error.log"
server.pid-file = "$site/lighttpd.pid"
index-file.names = ()
server.max-request-size = 16384
mimetype.assign = (".gif" => "image/gif", ".html" => "text/html")
alias.url = ("/cgi-bin/" => "$site/cgi-bin/", "/img/" => "$site/img/")
$setenv
\$HTTP["url"] =~ "^/cgi-bin/" {
  cgi.assign = ("" => "")
  # the INI files beside the programs are configuration, not content
  url.access-deny = (".ini")
} else {
  # The images and the server's own answers (a 404) carry the headers the programs send with theirs.
  setenv.set-response-header = ("X-Frame-Options" => "DENY",
                                "Content-Security-Policy" => "frame-ancestors 'none'",
                                "X-Content-Type-Options" => "nosniff",
                                "Referrer-Policy" => "same-origin")
}
CONF
echo "$site/lighttpd.conf"
