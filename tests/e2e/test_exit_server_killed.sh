#!/usr/bin/env bash
# An X server that dies under a running program ends it within a bounded
# time with exit code 0 and its files written: a text program, a graphics
# program, one with its error box up, and one whose server dies while it
# is still opening its window.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/exit_lib.sh"

server_dies() {  # folder run
    local modes=(text graphics box early)
    local mode=${modes[$(( $2 % 4 ))]}
    if [ "$mode" != early ]; then
        start_exit_program "$mode" "$1"
        sleep 0.2
        kill -9 "$XVFB_PID"
        XVFB_PID=
        expect_end 0 10
        return
    fi
    # Somewhere in start-up; before the display is first asked for, the
    # program says that it needs one and ends with 1.
    "$BUILD/exit_program" text "$1" >"$1/out.txt" 2>&1 &
    APP_PID=$! OUT=$1/out.txt
    sleep "0.$(( RANDOM % 5 ))$(( RANDOM % 10 ))"
    kill -9 "$XVFB_PID"
    XVFB_PID=
    expect_end "0|1" 10 begun
    [ "$EXIT_CODE" -eq 0 ] || grep -q "needs an X display" "$OUT" || fail "exit status 1 without a word: $(cat "$OUT")"
}
run_cases server_dies
echo ok
