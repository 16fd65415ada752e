#!/usr/bin/env bash
# Two copies of the chat program in two windows of one X server, a host
# and its client on loopback: lines typed into each window appear in the
# other.
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
xvfb_start
HOST_OUT=$(mktemp)
CLIENT_OUT=$(mktemp)
cleanup() {
    [ -n "${CLIENT_PID:-}" ] && kill -9 "$CLIENT_PID" 2>/dev/null
    rm -f "$HOST_OUT" "$CLIENT_OUT"
    xvfb_stop
}
trap cleanup EXIT

wait_line() {  # file pattern
    for _ in $(seq 100); do grep -q "$2" "$1" && return 0; sleep 0.05; done
    return 1
}
# The text rows of a window, until one of them is $2 (about 5 seconds).
wait_row() {
    local rows
    for _ in $(seq 50); do
        rows=$("$BUILD/ferix_xtool" text "$1")
        echo "$rows" | grep -qx "$2" && return 0
        sleep 0.1
    done
    echo "$rows" | sed -n 1,8p >&2
    return 1
}

"$BUILD/chat_program" host >"$HOST_OUT" 2>&1 &
APP_PID=$!
HOST_WINDOW=$(wait_window Untitled 10) || fail "host window did not appear"
xdotool windowmove "$HOST_WINDOW" 0 0
wait_line "$HOST_OUT" '^port ' || fail "host did not open: $(cat "$HOST_OUT")"
PORT=$(sed -n 's/^port //p' "$HOST_OUT")

"$BUILD/chat_program" client "$PORT" >"$CLIENT_OUT" 2>&1 &
CLIENT_PID=$!
CLIENT_WINDOW=
for _ in $(seq 200); do
    CLIENT_WINDOW=$(xdotool search --name '^Untitled$' 2>/dev/null | grep -vx "$HOST_WINDOW" | head -1)
    [ -n "$CLIENT_WINDOW" ] && break
    sleep 0.05
done
[ -n "$CLIENT_WINDOW" ] || fail "client window did not appear"
xdotool windowmove "$CLIENT_WINDOW" 0 440
wait_line "$HOST_OUT" '^chatting' || fail "host accepted no client: $(cat "$HOST_OUT")"
wait_line "$CLIENT_OUT" '^chatting' || fail "client did not connect: $(cat "$CLIENT_OUT")"

xdotool windowfocus --sync "$HOST_WINDOW"
xdotool type --delay 30 "hello from host"
xdotool key Return
wait_row "$HOST_WINDOW" "ME: hello from host" || fail "host window does not show its own line"
wait_row "$CLIENT_WINDOW" "THEM: hello from host" || fail "client window does not show the host's line"

xdotool windowfocus --sync "$CLIENT_WINDOW"
xdotool type --delay 30 "CLIENT 42 SAYS HI"
xdotool key Return
wait_row "$CLIENT_WINDOW" "ME: CLIENT 42 SAYS HI" || fail "client window does not show its own line"
wait_row "$HOST_WINDOW" "THEM: CLIENT 42 SAYS HI" || fail "host window does not show the client's line"
echo "both windows show what the other sent"
