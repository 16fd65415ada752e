#!/usr/bin/env bash
# A resizable window (FERIX_RESIZABLE=1) opens at the page's size, may be
# resized, and keeps the page's aspect: the side changed most stays and
# the other follows. At twice the page's size the picture is the page
# doubled, and the mouse maps back to page pixels.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
xvfb_start
frame=$(mktemp --suffix=.ppm)
trap 'rm -f "$frame" "${OUT:-}"; xvfb_stop' EXIT
export FERIX_RESIZABLE=1
start_window_program frame "$frame"
wait_output dumped || fail "no frame dumped: $(cat "$OUT")"

size_is() {
    for _ in $(seq 100); do [ "$(xtool size)" = "$1" ] && return 0; sleep 0.05; done
    return 1
}
size_is "640 480" || fail "opened at $(xtool size)"
[ "$(xtool hints)" = "min 1 1 max -1 -1" ] || fail "size hints: $(xtool hints)"
# Each row: the size given, the size the window settles at.
while read -r given settled; do
    xdotool windowsize "$WINDOW_ID" ${given/x/ }
    size_is "${settled/x/ }" || fail "sized $given: $(xtool size), not $settled"
done <<'SIZES'
1000x500 1000x750
960x960 1280x960
SIZES
sleep 0.3
xtool compare "$frame" 2 || fail "at 1280 × 960 the window is not the page doubled"
xdotool mousemove 641 481
for _ in $(seq 60); do grep -qx "mouse 320 240" "$OUT" && break; sleep 0.05; done
grep -qx "mouse 320 240" "$OUT" || fail "mouse: $(grep '^mouse' "$OUT" | tail -1)"
echo ok
