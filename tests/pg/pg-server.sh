#!/usr/bin/env bash
# Starts or stops the PostgreSQL server of the tests: pg-server.sh start|stop DIR
#
#  start  makes a fresh cluster in DIR/data (initdb, trust authentication) and starts it with
#         pg_ctl, listening only on a unix socket in DIR (no TCP port, so test runs of other build
#         directories never meet it); DIR/conninfo then holds the connection string of its
#         "postgres" database. A server left running in DIR by an interrupted run is stopped first.
#  stop   stops the server (fast shutdown, then immediate) and removes DIR.
#  pause  stops the server and keeps its data; resume starts it again (a restart in two steps,
#         for tests of what clients see meanwhile).
# initdb refuses to run as root: as root the server runs as the "postgres" user of Debian's
# package (or "nobody" without it), which then owns DIR. When that user cannot reach DIR (a
# checkout under /root) or its socket path would be too long, the cluster and socket live in a
# temporary directory under /tmp instead, named in DIR/home.
set -euo pipefail
cmd=${1:?usage: pg-server.sh start|stop|pause|resume DIR}
dir=${2:?usage: pg-server.sh start|stop|pause|resume DIR}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/pg_ctl" ] || { echo "pg-server.sh: no PostgreSQL server in /usr/lib/postgresql/*/bin" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$owner" --regid="$(id -g "$owner")" --clear-groups -- "$@"
  else
    "$@"
  fi
}
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody
  id postgres >/dev/null 2>&1 && owner=postgres
fi

stop_server() {
  local home
  home=$(cat "$dir/home" 2>/dev/null || true)
  [ -n "$home" ] || return 0
  if [ -f "$home/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$home/data" -m fast -w -t 20 stop >/dev/null 2>&1 ||
      as_owner "$bin/pg_ctl" -D "$home/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  fi
  if [ "$home" != "$dir" ]; then rm -rf "$home"; fi
}

server_options() {
  echo "-c listen_addresses='' -c unix_socket_directories='$1' -c port=5432 -c max_connections=200" \
    "-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
}

start_server() {  # HOME
  if ! as_owner "$bin/pg_ctl" -D "$1/data" -l "$1/server.log" -o "$(server_options "$1")" -w -t 60 start >/dev/null; then
    cat "$1/server.log" >&2
    exit 1
  fi
}

case "$cmd" in
  start)
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir"
    home=$dir
    [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"
    chmod 700 "$dir"
    if ! as_owner test -w "$dir" || [ ${#dir} -gt 80 ]; then
      home=$(mktemp -d /tmp/vxgrid-pg.XXXXXX)
      [ "$(id -u)" -eq 0 ] && chown "$owner" "$home"
    fi
    echo "$home" >"$dir/home"
    # The server's own working directory must be one its user may enter.
    cd "$home"
    as_owner "$bin/initdb" -D "$home/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    start_server "$home"
    echo "postgresql:///postgres?host=$home&port=5432&user=postgres" >"$dir/conninfo"
    ;;
  stop)
    stop_server
    rm -rf "$dir"
    ;;
  pause)
    home=$(cat "$dir/home")
    as_owner "$bin/pg_ctl" -D "$home/data" -m fast -w -t 20 stop >/dev/null
    ;;
  resume)
    home=$(cat "$dir/home")
    cd "$home"
    start_server "$home"
    ;;
  *)
    echo "usage: pg-server.sh start|stop|pause|resume DIR" >&2
    exit 2
    ;;
esac
