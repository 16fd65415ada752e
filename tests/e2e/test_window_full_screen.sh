#!/usr/bin/env bash
# Alt+Enter shows the page full screen with its aspect kept: on this
# 1280 × 1024 screen without a window manager (and without game mode) the
# window covers the screen, the 640 × 480 page doubled in the middle with
# black bars of 32 rows above and below (read back with xwd), and the
# mouse maps through the bars to page pixels. A second Alt+Enter gives the
# window back as it was.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
command -v xwd >/dev/null || fail "xwd is missing (Debian package x11-apps)"
xvfb_start
frame=$(mktemp --suffix=.ppm) dump=$(mktemp --suffix=.xwd)
trap 'rm -f "$frame" "$dump" "${OUT:-}"; xvfb_stop' EXIT
start_window_program frame "$frame"
wait_output dumped || fail "no frame dumped: $(cat "$OUT")"

size_is() {
    for _ in $(seq 100); do [ "$(xtool size)" = "$1" ] && return 0; sleep 0.05; done
    return 1
}
mouse_at() {  # window x y, page x y
    xdotool mousemove "$1" "$2"
    for _ in $(seq 60); do [ "$(grep '^mouse' "$OUT" | tail -1)" = "mouse $3 $4" ] && return 0; sleep 0.05; done
    fail "mouse at $1,$2 gave $(grep '^mouse' "$OUT" | tail -1), not page $3,$4"
}

xdotool windowfocus "$WINDOW_ID"
xdotool key alt+Return
size_is "1280 1024" || fail "Alt+Enter: window is $(xtool size), not the screen"
sleep 0.3
xwd -root -silent >"$dump"
"$BUILD/ferix_xtool" xwd "$dump" "$frame" 0 32 2 || fail "the screen is not the page doubled between two bars"
mouse_at 641 513 320 240
mouse_at 1279 1023 639 479
mouse_at 3 10 1 0

xdotool key alt+Return
size_is "640 480" || fail "second Alt+Enter: window is $(xtool size)"
sleep 0.3
xtool compare "$frame" || fail "the window differs from the page after leaving full screen"
[ "$(xtool hints)" = "min 640 480 max 640 480" ] || fail "size no longer fixed: $(xtool hints)"
grep -q "^key" "$OUT" && fail "Alt+Enter reached the program: $(grep '^key' "$OUT")"
echo ok
