#!/usr/bin/env bash
# examples/chat.bas with ferix run in one X server on a free loopback
# port: the first copy finds nobody and becomes the host, the second
# connects to it. A line typed into each window shows in the other. Esc in
# the guest tells the host, which takes the next copy; Esc in the host
# tells that guest. Every copy ends with exit code 0.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
need_command ss iproute2
example_setup
trap '[ -n "${GUEST_PID:-}" ] && kill -9 "$GUEST_PID" 2>/dev/null; xvfb_stop; rm -rf "$WORK"' EXIT

# A port below the ephemeral range (so no client socket takes it) that
# nothing listens on.
PORT=
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 10000))
    ss -Hltn "sport = :$candidate" | grep -q . || { PORT=$candidate; break; }
done
[ -n "$PORT" ] || fail "no free port found"

rows_of() { "$BUILD/ferix_xtool" text "$1"; }
# Waits until window $1 has a row equal to $2 (after the border column).
wait_line() {  # window text message
    local rows
    for _ in $(seq 200); do
        rows=$(rows_of "$1")
        echo "$rows" | grep -qxF -- " $2" && return 0
        sleep 0.05
    done
    echo "$rows" >&2
    fail "$3"
}

start_example chat "$PORT"
HOST_WINDOW=$WINDOW_ID HOST_PID=$APP_PID
wait_line "$HOST_WINDOW" "Waiting for a partner on port $PORT...   (Esc leaves)" "the first copy does not wait as the host"

# Starts another copy beside the host; sets GUEST_PID and GUEST_WINDOW.
start_guest() {
    (cd "$WORK" && exec "$BUILD/ferix" run "$EXAMPLES/chat.bas" "$PORT") >"$WORK/guest.out" 2>&1 &
    GUEST_PID=$!
    GUEST_WINDOW=
    for _ in $(seq 400); do
        GUEST_WINDOW=$(xdotool search --name '^Untitled$' 2>/dev/null | grep -vx "$HOST_WINDOW" | head -1)
        [ -n "$GUEST_WINDOW" ] && break
        sleep 0.05
    done
    [ -n "$GUEST_WINDOW" ] || fail "the guest's window did not appear: $(cat "$WORK/guest.out")"
    wait_viewable "$GUEST_WINDOW" || fail "the guest's window was not mapped"
    xdotool windowmove "$GUEST_WINDOW" 640 0
}
start_guest
wait_line "$GUEST_WINDOW" "*** Connected: you are the guest." "the second copy did not connect as the guest"
wait_line "$HOST_WINDOW" "*** Connected: you are the host." "the host did not take the guest"

# Typed at 50 keys a second, faster than the 30 passes a second of the
# chat's loop: every key must still arrive.
WINDOW_ID=$HOST_WINDOW
line="hello from the host, typed fast: 0123456789 abcdefghij"
xdotool windowfocus "$WINDOW_ID"
xdotool type --delay 20 "$line"
send_keys Return
wait_line "$HOST_WINDOW" "You: $line" "the host does not show its own line"
wait_line "$GUEST_WINDOW" "Partner: $line" "the guest does not show the host's line"

WINDOW_ID=$GUEST_WINDOW
send_text "Guest 42 says HI!"
send_keys Return
wait_line "$GUEST_WINDOW" "You: Guest 42 says HI!" "the guest does not show its own line"
wait_line "$HOST_WINDOW" "Partner: Guest 42 says HI!" "the host does not show the guest's line"
rows_of "$HOST_WINDOW"

# The guest leaves: the host hears of it and waits for the next partner.
send_keys Escape
wait_line "$HOST_WINDOW" "*** Your partner has left." "the host was not told that the guest left"
wait_line "$HOST_WINDOW" "Waiting for a partner on port $PORT...   (Esc leaves)" "the host does not wait again"
wait_row 25 "Press any key to continue" 5
send_keys space
wait_exit "$GUEST_PID" 5 || fail "the guest did not end"
GUEST_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "the guest's exit code is $EXIT_CODE"

# A second guest: the host takes it, then leaves itself; the guest is
# told and can only leave too.
start_guest
wait_line "$GUEST_WINDOW" "*** Connected: you are the guest." "the next copy did not connect as the guest"
wait_line "$HOST_WINDOW" "*** Connected: you are the host." "the host did not take the next guest"
WINDOW_ID=$HOST_WINDOW
send_keys Escape
wait_row 25 "Press any key to continue" 5
wait_line "$GUEST_WINDOW" "*** Your partner has left." "the guest was not told that the host left"
wait_line "$GUEST_WINDOW" "Esc leaves." "the guest does not offer to leave"
send_keys space
wait_exit "$HOST_PID" 5 || fail "the host did not end"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "the host's exit code is $EXIT_CODE"

WINDOW_ID=$GUEST_WINDOW
send_keys Escape
wait_row 25 "Press any key to continue" 5
send_keys space
wait_exit "$GUEST_PID" 5 || fail "the second guest did not end"
GUEST_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "the second guest's exit code is $EXIT_CODE"
echo "chat example: passed"
