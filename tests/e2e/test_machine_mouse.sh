#!/usr/bin/env bash
# The mouse driver of CALL INTERRUPT &H33 on the window's mouse: a program
# built by ferix run reads the pointer's place, moved by xdotool, in the
# driver's virtual coordinates (x doubled in a 320-pixel mode), and counts
# the presses with their place; read back from its window.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
command -v xdotool >/dev/null || { echo "xdotool is missing (Debian package xdotool)" >&2; exit 1; }
[ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
work=$(mktemp -d)
cat >"$work/mouse.bas" <<'EOF'
SCREEN 13
DIM r AS RegType
r.ax = 0: CALL INTERRUPT(&H33, r, r)
PRINT "driver"; r.ax; r.bx
r.ax = 1: CALL INTERRUPT(&H33, r, r)
PRINT "ready"
DO
    r.ax = 3: CALL INTERRUPT(&H33, r, r)
    LOCATE 4, 1: PRINT "at"; r.cx; r.dx; "buttons"; r.bx; "   "
    r.ax = 5: r.bx = 0: CALL INTERRUPT(&H33, r, r)
    IF r.bx > 0 THEN presses = presses + r.bx: px = r.cx: py = r.dx
    LOCATE 5, 1: PRINT "presses"; presses; "last"; px; py; "   "
LOOP UNTIL INKEY$ = "q"
EOF
xvfb_start
OUT="$work/out"
trap 'xvfb_stop; rm -rf "$work"' EXIT
"$BUILD/ferix" run "$work/mouse.bas" >"$OUT" 2>&1 &
APP_PID=$!
WINDOW_ID=$(wait_window Untitled 120) || fail "window did not appear: $(cat "$OUT")"
wait_viewable "$WINDOW_ID" || fail "window was not mapped"
xdotool windowmove "$WINDOW_ID" 0 0

# Waits up to 10 seconds for row $1 of the window to read $2.
wait_row() {
    local screen
    for _ in $(seq 200); do
        screen=$(xtool text 8)
        [ "$(echo "$screen" | sed -n "$1p" | sed 's/ *$//')" = "$2" ] && return 0
        sleep 0.05
    done
    echo "row $1 reads '$(echo "$screen" | sed -n "$1p")', not '$2'" >&2
    echo "$screen" | sed -n '1,6p' >&2
    return 1
}

wait_row 1 "driver-1  2" || fail "the driver does not answer"
wait_row 2 "ready" || fail "no ready"
xdotool mousemove --window "$WINDOW_ID" 100 50
wait_row 4 "at 200  50 buttons 0" || fail "the place is not in virtual coordinates"
xdotool mousemove --window "$WINDOW_ID" 30 40 click 1 click 1
wait_row 5 "presses 2 last 60  40" || fail "the presses are not counted"
xdotool mousemove --window "$WINDOW_ID" 319 199
wait_row 4 "at 638  199 buttons 0" || fail "the far corner"
xdotool windowfocus "$WINDOW_ID"
xdotool key q
wait_row 25 "Press any key to continue" || fail "the program did not end"
xdotool key space
wait_exit "$APP_PID" 10 || fail "the key did not end the program"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo "INT 33h on the window's mouse: passed"
