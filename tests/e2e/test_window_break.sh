#!/usr/bin/env bash
# Ctrl+Break ends a program that never waits, with exit code 0; Pause
# holds it until the next key, and Break also ends a paused program.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
xvfb_start

counts() { grep -c '^count' "$OUT"; }
# Fails unless the count grows (running) or stays (held) over half a second.
expect_running() {
    local before; before=$(counts); sleep 0.5
    [ "$(counts)" -gt "$before" ] || fail "the program does not run ($1)"
}
expect_held() {
    sleep 0.2
    local before; before=$(counts); sleep 0.5
    [ "$(counts)" -eq "$before" ] || fail "the program runs on ($1)"
}

for pause_first in no yes; do
    [ -n "${OUT:-}" ] && rm -f "$OUT"
    start_window_program busy
    wait_output '^count' || fail "the busy loop did not start"
    xdotool windowfocus "$WINDOW_ID"
    expect_running "at start"
    if [ $pause_first = yes ]; then
        xdotool key Pause
        expect_held "after Pause"
        xdotool key space
        expect_running "after a key ended the pause"
        xdotool key Pause
        expect_held "after a second Pause"
    fi
    xdotool key ctrl+Pause
    # Up to 20 s: under the thread checker on a loaded machine the busy
    # program's way to the exit takes seconds; a program that never ends
    # still fails.
    wait_exit "$APP_PID" 20 || fail "Ctrl+Break did not end the program (paused first: $pause_first)"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after Ctrl+Break"
done
echo ok
