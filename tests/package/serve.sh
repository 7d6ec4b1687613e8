# Sourced by the package tests: start_serve PROGRAM LOG ARGS... starts a vxgrid-serve on a free
# port, records its process id in serve_pid and its address in serve_url; stop_serve ends it.
serve_pid=
serve_url=
start_serve() {
  local program=$1 log=$2; shift 2
  "$program" --port 0 "$@" >"$log.out" 2>"$log.err" &
  serve_pid=$!
  for _ in $(seq 100); do
    serve_url=$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$log.out")
    [ -n "$serve_url" ] && return 0
    kill -0 "$serve_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "FAIL: $program did not start"; cat "$log.err"
  return 1
}
stop_serve() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null
  serve_pid=
  return 0
}
# expect_page URL FILE TEXT: the address answers 200 and its body holds TEXT.
expect_page() {
  local code
  code=$(curl -s -o "$2" -w '%{http_code}' "$1")
  if [ "$code" != 200 ] || ! grep -q -- "$3" "$2"; then
    echo "FAIL: $1 answered $code without \"$3\""; head -c 600 "$2"; echo
    return 1
  fi
}
