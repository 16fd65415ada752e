# Sourced by the e2e scripts: a private X server and helpers around it.
# Each script calls xvfb_start first; the server goes when the script ends.

# A test that needs a command fails when it is missing, naming the Debian
# package to install (tools/deps.sh test installs all the tests use).
need_command() {  # command package
    command -v "$1" >/dev/null || fail "this test needs $1: install the Debian package $2"
}

xvfb_start() {
    local fdfile
    need_command Xvfb xvfb
    need_command xdotool xdotool
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$fdfile")"
    rm -f "$fdfile"
    trap xvfb_stop EXIT
}

xvfb_stop() {
    [ -n "${APP_PID:-}" ] && kill -9 "$APP_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    return 0
}

# Waits up to $2 seconds (default 10) for a window whose name matches $1
# exactly; prints its id.
wait_window() {
    local id
    for _ in $(seq $(( ${2:-10} * 20 ))); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    echo "no window named '$1'" >&2
    return 1
}

# Waits up to 10 seconds until window $1 is mapped: focusing it earlier
# fails, and keys sent then go nowhere.
wait_viewable() {
    for _ in $(seq 200); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to $2 seconds for process $1 to end; sets EXIT_CODE.
wait_exit() {
    for _ in $(seq $(( ${2:-5} * 20 ))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"; EXIT_CODE=$?
            return 0
        fi
        sleep 0.05
    done
    echo "process $1 did not end" >&2
    return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }
