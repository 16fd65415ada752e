#!/usr/bin/env bash
# The window opens at the top-left corner of the screen, and losing it ends
# the program with exit code 0: destroyed from outside, or its client
# connection killed.
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
xvfb_start
OUT=$(mktemp)
trap 'rm -f "$OUT"; xvfb_stop' EXIT

for how in destroy kill; do
    "$BUILD/window_program" inkey >"$OUT" 2>&1 &
    APP_PID=$!
    WINDOW_ID=$(wait_window Untitled 10) || fail "window did not appear"
    sleep 0.3
    if [ "$how" = destroy ]; then
        geometry=$(xdotool getwindowgeometry "$WINDOW_ID")
        echo "$geometry" | grep -q "Position: 0,0 " || fail "window not at the top-left corner: $geometry"
        "$BUILD/wm_close" --destroy "$WINDOW_ID"
    else
        xdotool windowkill "$WINDOW_ID"
    fi
    wait_exit "$APP_PID" 3 || fail "the program ran on after its window was lost ($how)"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after $how: $(cat "$OUT")"
done
