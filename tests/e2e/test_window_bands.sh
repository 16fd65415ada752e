#!/usr/bin/env bash
# The window shows each new frame by drawing only the rows that changed:
# after many quick changes of a few rows (frames that the window skips
# among them), the window equals the last frame pixel for pixel; for a
# graphics and a text screen, at 1:1 and at scale 2 (each pixel a 2 × 2
# block).
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
xvfb_start
frame=$(mktemp --suffix=.ppm)
trap 'rm -f "$frame" "${OUT:-}"; xvfb_stop' EXIT

for scale in 1 2; do
    for kind in graphics text; do
        export FERIX_SCALE=$scale
        start_window_program bands "$frame" $([ $kind = text ] && echo text)
        sleep 0.3
        xdotool windowfocus "$WINDOW_ID"
        xdotool key space
        wait_output dumped || fail "no frame dumped ($kind, scale $scale): $(cat "$OUT")"
        xtool compare "$frame" $scale || fail "window differs from the last frame ($kind, scale $scale)"
        kill "$APP_PID"; wait "$APP_PID" 2>/dev/null; APP_PID=
        rm -f "$OUT"
    done
done
echo ok
