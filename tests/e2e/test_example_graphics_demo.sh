#!/usr/bin/env bash
# examples/graphics_demo.bas under ferix run: the window shows what the
# program draws (the filled sun, the painted walls and roof, a fence line,
# the meadow, the first dot of the styled path), the ball's animation
# changes the picture over time while the rest stays, and a key stops the
# demo, whose END then closes on a second key with exit code 0.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
example_setup
start_example graphics_demo
wait_row 1 "Ferix graphics demo" 60

[ "$(xtool size)" = "640 480" ] || fail "window size $(xtool size)"
first="$WORK/first.ppm"
second="$WORK/second.ppm"
xtool capture "$first" || fail "no capture"
sleep 0.5
xtool capture "$second" || fail "no second capture"

# The colour of pixel (x, y) of a 640 x 480 capture as RRGGBB.
header=$(printf 'P6\n640 480\n255\n' | wc -c)
pixel() {
    od -An -tx1 -j $((header + ($3 * 640 + $2) * 3)) -N3 "$1" | tr -d ' \n' | tr a-f A-F
}
check() {
    local got
    for picture in "$first" "$second"; do
        got=$(pixel "$picture" "$1" "$2")
        [ "$got" = "$3" ] || fail "pixel ($1, $2) of $(basename "$picture") is $got, not $3 ($4)"
    done
}
check 570 180 FFFF55 "the sun's centre, filled by PAINT"
check 150 200 FF5555 "the roof, filled by DRAW's P"
check 120 300 AA0000 "the walls, filled by DRAW's P"
check 240 305 FFFFFF "a fence post, a LINE box"
check 600 450 00AA00 "the meadow, a filled box"
check 320 479 FFFF55 "the first dot of the styled path"
check 10 150 0000AA "the sky below the ball's flight"
cmp -s "$first" "$second" && fail "the picture did not change over half a second"

send_keys space
wait_row 30 "Press any key to continue" 10
send_keys space
wait_exit "$APP_PID" 10 || fail "the demo did not end on a key"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE: $(cat "$OUT")"
echo "graphics demo: passed"
