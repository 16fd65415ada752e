#!/usr/bin/env bash
# A scene of lines, boxes, circles, PAINT, DRAW and GET / PUT on SCREEN 12
# and on SCREEN 13: the picture read back from the window equals the frame
# the program built, pixel for pixel.
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
xvfb_start
OUT=$(mktemp)
frame=$(mktemp --suffix=.ppm)
trap 'rm -f "$OUT" "$frame"; xvfb_stop' EXIT
for mode in 12 13; do
    : >"$OUT"
    "$BUILD/graphics_program" "$mode" "$frame" >"$OUT" 2>&1 &
    APP_PID=$!
    WINDOW_ID=$(wait_window Untitled 10) || fail "SCREEN $mode: window did not appear"
    xdotool windowmove "$WINDOW_ID" 0 0
    for _ in $(seq 60); do grep -q dumped "$OUT" && break; sleep 0.05; done
    grep -q '^dumped' "$OUT" || fail "SCREEN $mode: no frame dumped: $(cat "$OUT")"
    sleep 0.3  # moving the window exposed it; the frame is drawn again
    "$BUILD/ferix_xtool" compare "$WINDOW_ID" "$frame" || fail "SCREEN $mode: window differs from the frame"
    kill -9 "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=
    for _ in $(seq 40); do xdotool search --name '^Untitled$' >/dev/null 2>&1 || break; sleep 0.05; done
done
exit 0
