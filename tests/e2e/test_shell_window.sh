#!/usr/bin/env bash
# A waiting SHELL in a real window: the window keeps its picture and its
# events while the command runs, the program draws on afterwards, and
# closing the window during a long SHELL ends the program with exit code 0
# (the command is left to run on).
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
xvfb_start
OUT=$(mktemp)
CHILD=
cleanup() { rm -f "$OUT"; [ -n "$CHILD" ] && kill "$CHILD" 2>/dev/null; xvfb_stop; }
trap cleanup EXIT

start_shell_program() {
    : >"$OUT"
    "$BUILD/shell_program" shell "$1" >"$OUT" 2>&1 &
    APP_PID=$!
    WINDOW_ID=$(wait_window Untitled 10) || fail "window did not appear"
    xdotool windowmove "$WINDOW_ID" 0 0
}
row() { xtool text | sed -n "$1p"; }

# A short command, long enough to look at the window meanwhile.
start_shell_program "sleep 4"
wait_output "shell start" || fail "no SHELL: $(cat "$OUT")"
sleep 0.5
[ "$(row 1)" = "BEFORE SHELL" ] || fail "during SHELL: $(row 1)"
# Hidden and shown again: the window must draw its picture anew.
xdotool windowunmap --sync "$WINDOW_ID"
xdotool windowmap --sync "$WINDOW_ID"
sleep 0.3
[ "$(row 1)" = "BEFORE SHELL" ] || fail "not redrawn during SHELL: $(row 1)"
xdotool windowfocus "$WINDOW_ID"
xdotool key x
grep -q "shell done" "$OUT" && fail "SHELL did not wait"
for _ in $(seq 160); do grep -q "key x" "$OUT" && break; sleep 0.05; done
grep -q "key x" "$OUT" || fail "key typed during SHELL was lost: $(cat "$OUT")"
sleep 0.2
[ "$(row 2)" = "AFTER SHELL" ] || fail "after SHELL: $(xtool text | head -5)"
[ "$(row 3)" = "KEY x" ] || fail "key row: $(xtool text | head -5)"
first=$(row 5)
sleep 0.5
second=$(row 5)
case "$first" in "TICK "*) ;; *) fail "no counter: $first" ;; esac
[ "$first" != "$second" ] || fail "the program stopped drawing: $first"
"$BUILD/wm_close" "$WINDOW_ID"
wait_exit "$APP_PID" 3 || fail "close did not end the program"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"

# A long command, and the window closed while it runs.
start_shell_program "sleep 30"
wait_output "shell start" || fail "no SHELL: $(cat "$OUT")"
for _ in $(seq 40); do CHILD=$(pgrep -P "$APP_PID" -x sleep) && break; sleep 0.05; done
[ -n "$CHILD" ] || fail "no child process"
"$BUILD/wm_close" "$WINDOW_ID"
wait_exit "$APP_PID" 3 || fail "close during SHELL did not end the program"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE during SHELL"
kill -0 "$CHILD" 2>/dev/null || fail "the command was ended, not left to run"
exit 0
