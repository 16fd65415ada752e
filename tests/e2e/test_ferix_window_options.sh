#!/usr/bin/env bash
# The window options of ferix: run --scale 2 opens a SCREEN 12 program's
# window at 1280 × 960, every 2 × 2 block of it one pixel of the page as
# run at 1:1; build --scale 2 --resizable keeps the options in the
# program (a resizable window), and FERIX_SCALE overrides the scale. The
# window's class is the .bas file's name.
# label: window
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
[ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
work=$(mktemp -d)
export XDG_CACHE_HOME="$work/cache"
xvfb_start
OUT="$work/out"
trap 'xvfb_stop; rm -rf "$work"' EXIT

# Starts the command, waits for its window, until it has the size $1 and
# until its picture stays the same for half a second (the program has
# drawn it all).
open_window() {
    local size=$1
    shift
    "$@" >"$OUT" 2>&1 &
    APP_PID=$!
    WINDOW_ID=$(wait_window Untitled 120) || fail "no window: $(cat "$OUT")"
    for _ in $(seq 100); do [ "$(xtool size)" = "$size" ] && break; sleep 0.05; done
    [ "$(xtool size)" = "$size" ] || fail "$*: window is $(xtool size), not $size"
    xtool capture "$work/before.ppm"
    for _ in $(seq 20); do
        sleep 0.5
        xtool capture "$work/now.ppm"
        cmp -s "$work/before.ppm" "$work/now.ppm" && return 0
        mv "$work/now.ppm" "$work/before.ppm"
    done
    fail "$*: the picture does not settle"
}
close_window() {  # a key ends the wait, another END's prompt
    xdotool windowfocus "$WINDOW_ID"
    xdotool key space
    sleep 0.3
    xdotool key space
    wait_exit "$APP_PID" 10 || fail "the keys did not end the program"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE: $(cat "$OUT")"
}

open_window "640 480" "$BUILD/ferix" run "$here/window_scale.bas"
xtool capture "$work/plain.ppm" || fail "no capture"
close_window
open_window "1280 960" "$BUILD/ferix" run --scale 2 "$here/window_scale.bas"
xtool blocks 2 "$work/halved.ppm" || fail "the 2 × 2 blocks are not of one colour"
cmp -s "$work/plain.ppm" "$work/halved.ppm" || fail "the blocks are not the page's pixels: $("$BUILD/ferix_xtool" compare "$WINDOW_ID" "$work/plain.ppm" 2)"
[ "$(xtool hints)" = "min 1280 960 max 1280 960" ] || fail "scaled window not fixed: $(xtool hints)"
class=$(xprop -id "$WINDOW_ID" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "window_scale", "Window_scale"' ] || fail "class not the program's: $class"
close_window

"$BUILD/ferix" build --scale 2 --resizable "$here/window_scale.bas" -o "$work/card" >"$OUT" 2>&1 || fail "build: $(cat "$OUT")"
open_window "1280 960" "$work/card"
[ "$(xtool hints)" = "min 1 1 max -1 -1" ] || fail "built window not resizable: $(xtool hints)"
close_window
FERIX_SCALE=1 open_window "640 480" "$work/card"
close_window
echo ok
