#!/usr/bin/env bash
# Output a program wrote to a file is all there after the program ends by
# the window's close, by END and a key, by an error dialog's No, and by a
# kill -TERM (which it dies of, as a program does).
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
xvfb_start
WORK=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$WORK"' EXIT

check_file() {
    local file=$1/out.txt
    [ -f "$file" ] || fail "$2: no file"
    [ "$(wc -l <"$file")" -eq 501 ] || fail "$2: $(wc -l <"$file") lines"
    [ "$(tail -1 "$file")" = $'last\r' ] || fail "$2: last line missing"
    [ "$(sed -n 250p "$file")" = "line 250$(printf '%.0s.' $(seq 60))"$'\r' ] || fail "$2: line 250 wrong"
}

mkdir "$WORK/close" "$WORK/end" "$WORK/error" "$WORK/term"

"$BUILD/files_program" close "$WORK/close" &
APP_PID=$!
id=$(wait_window Untitled 10) || fail "window did not appear"
sleep 0.5
"$BUILD/wm_close" "$id"
wait_exit "$APP_PID" 5 || fail "close did not end the process"
APP_PID=
check_file "$WORK/close" "window closed"

"$BUILD/files_program" end "$WORK/end" &
APP_PID=$!
id=$(wait_window Untitled 10) || fail "window did not appear"
sleep 0.5
xdotool key --window "$id" space
wait_exit "$APP_PID" 5 || { xdotool windowfocus "$id" key space; wait_exit "$APP_PID" 5; } || fail "END did not end"
APP_PID=
check_file "$WORK/end" "END"

"$BUILD/files_program" error "$WORK/error" &
APP_PID=$!
box=$(wait_window "Unhandled Error #9" 10) || fail "error dialog did not appear"
check_file "$WORK/error" "while the dialog is up"
xdotool key --window "$box" n
wait_exit "$APP_PID" 5 || fail "No did not end the process"
APP_PID=
check_file "$WORK/error" "error's No"

"$BUILD/files_program" close "$WORK/term" &
APP_PID=$!
wait_window Untitled 10 >/dev/null || fail "window did not appear"
sleep 0.5
kill -TERM "$APP_PID"
wait_exit "$APP_PID" 5 || fail "kill -TERM did not end the process"
APP_PID=
[ "$EXIT_CODE" -eq 143 ] || fail "kill -TERM: exit status $EXIT_CODE, not death by the signal"
check_file "$WORK/term" "kill -TERM"
echo ok
