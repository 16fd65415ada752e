#!/usr/bin/env bash
# The box of a run-time error stays above the program's window: it comes
# up before the window does (the error is in the first statements), is
# transient for the window once that exists, and is raised again when the
# window is raised over it. Its No ends the program with exit code 0.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
command -v xprop >/dev/null || fail "xprop is missing (Debian package x11-utils)"
xvfb_start
work=$(mktemp -d)
trap 'rm -rf "$work"; xvfb_stop' EXIT
"$BUILD/exit_program" box "$work" >"$work/out" 2>&1 &
APP_PID=$!
box=$(wait_window "Unhandled Error #9" 10) || fail "no error box"
main=$(wait_window Untitled 10) || fail "no program window"
wait_viewable "$main" || fail "program window not mapped"

above() {
    for _ in $(seq 60); do "$BUILD/ferix_xtool" above "$box" "$main" >/dev/null && return 0; sleep 0.05; done
    fail "$1: the box is under the program's window ($("$BUILD/ferix_xtool" above "$box" "$main"))"
}
above "after the window came up"
for _ in $(seq 60); do
    xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" && break
    sleep 0.05
done
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "not transient for the window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
xdotool windowraise "$main"
sleep 0.2
above "after the window was raised"
xdotool key --window "$box" n
wait_exit "$APP_PID" 5 || fail "No did not end the program"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo ok
