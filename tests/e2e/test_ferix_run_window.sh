#!/usr/bin/env bash
# ferix run without --console: the program, built with the stand-in
# translator, opens its window and shows what it prints; END waits for a
# key there, and the key ends it with exit code 0.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
[ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
work=$(mktemp -d)
export XDG_CACHE_HOME="$work/cache" FERIXC="$here/../compiler/stand_in_ferixc.sh"
printf 'PRINT "HELLO FROM BASIC"\n' >"$work/hello.bas"
xvfb_start
OUT="$work/out"
trap 'xvfb_stop; rm -rf "$work"' EXIT
"$BUILD/ferix" run "$work/hello.bas" first second >"$OUT" 2>&1 &
APP_PID=$!
WINDOW_ID=$(wait_window Untitled 60) || fail "window did not appear: $(cat "$OUT")"
xdotool windowmove "$WINDOW_ID" 0 0

for _ in $(seq 60); do
    screen=$(xtool text)
    [ "$(echo "$screen" | sed -n 1p)" = "HELLO FROM BASIC" ] && break
    sleep 0.05
done
echo "$screen" | sed -n '1,3p;25p'
[ "$(echo "$screen" | sed -n 1p)" = "HELLO FROM BASIC" ] || fail "the window does not show the PRINT"
[ "$(echo "$screen" | sed -n 2p)" = "[first second]" ] || fail "the window does not show the command line"
[ "$(echo "$screen" | sed -n 25p)" = "Press any key to continue" ] || fail "END shows no prompt"

xdotool windowfocus "$WINDOW_ID"
xdotool key space
wait_exit "$APP_PID" 5 || fail "the key did not end the program"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo "ferix run in a window: passed"
