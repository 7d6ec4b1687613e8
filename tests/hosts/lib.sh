# Sourced by the shell tests of the hosts (and the page-weight script): one work folder and the
# servers a test starts, all stopped and removed on every exit, a timeout or Ctrl-C included.
# Needs $build (the build directory) before start_serve is called.

# host_test_init NAME: makes $work and installs the cleanup.
host_test_init() {
    work=$(mktemp -d -t "vxgrid-$1.XXXXXX")
    server_pids=()
    trap host_test_cleanup EXIT
    # A command that ends the test under set -e (curl -s, say) says which one it was; inside
    # $(...) a failing grep is only a count of nothing.
    set -E
    trap 'host_test_failed $? "$BASH_COMMAND" "$LINENO"' ERR
    trap 'exit 1' INT TERM HUP
}

host_test_failed() {
    [ "$BASH_SUBSHELL" = 0 ] && echo "FAIL: line $3: \"$2\" exited with $1" >&2
    return 0
}

host_test_cleanup() {
    local p
    for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    kill "$(cat "$work/site/lighttpd.pid" 2>/dev/null)" 2>/dev/null || true
    rm -rf "$work"
}

# start_serve VAR ARGS...: starts vxgrid-serve with ARGS on a free port and stores its base
# address in VAR, its process id in served_pid; its output goes to $work/serve-VAR.out and .err.
# The program is the build's, or $serve_program (an installed one).
# Call it in the test's own shell, never inside $(...): a server started in a subshell would not
# reach the cleanup's list and would outlive the test. Exits the test when the server does not start.
start_serve() {
    local var=$1 _
    shift
    # Emptied here, not by the redirection below: that happens in the child, which may not have
    # run yet when the loop first looks, and the line of a server started before with the same
    # VAR would then name a port nobody listens on any more.
    : >"$work/serve-$var.out"
    "${serve_program:-$build/hosts/serve/vxgrid-serve}" --port 0 "$@" >"$work/serve-$var.out" 2>"$work/serve-$var.err" &
    served_pid=$!
    server_pids+=("$served_pid")
    for _ in $(seq 100); do
        if grep -q "at http://" "$work/serve-$var.out"; then
            printf -v "$var" '%s' "$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/serve-$var.out")"
            return
        fi
        sleep 0.1
    done
    echo "FAIL: vxgrid-serve $* did not start:" >&2
    cat "$work/serve-$var.err" >&2
    exit 1
}

# stop_serve PID: stops one server before the test ends (to start it again with other options).
stop_serve() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# start_site VAR: the CGI site under $work/site behind lighttpd on a free port; stores the port in VAR
# once the server answers. A port that turns out to be taken (lighttpd stops) is replaced by another;
# a server that does not answer within 20 seconds (a loaded machine) ends the test, with its output.
start_site() {
    local site_port site_pid _ attempt
    for attempt in 1 2 3 4 5; do
        site_port=$(shuf -i 20000-60000 -n 1)
        site_conf=$(bash "$repo/hosts/cgi/make-site.sh" "$build" "$work/site" "$site_port")
        # In the foreground, as a child of the test: a test killed for its time limit takes the
        # server with it (a daemon would be left behind, its parent gone).
        lighttpd -D -f "$site_conf" >"$work/lighttpd.out" 2>&1 &
        site_pid=$!
        server_pids+=("$site_pid")
        for _ in $(seq 200); do
            if curl -s -o /dev/null "http://127.0.0.1:$site_port/"; then
                printf -v "$1" '%s' "$site_port"
                return
            fi
            kill -0 "$site_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$site_pid" 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
    done
    echo "FAIL: lighttpd did not start:" >&2
    cat "$work/lighttpd.out" >&2
    exit 1
}
