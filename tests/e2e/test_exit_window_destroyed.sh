#!/usr/bin/env bash
# A window that another client destroys, or whose connection another
# client kills, ends the program within a bounded time with exit code 0
# and its files written; for a text and a graphics program.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/exit_lib.sh"

window_goes() {  # folder run
    local modes=(text graphics) how=(destroy kill)
    start_exit_program "${modes[$(( $2 % 2 ))]}" "$1"
    sleep "0.$(( RANDOM % 3 ))"
    if [ "${how[$(( $2 / 2 % 2 ))]}" = destroy ]; then
        "$BUILD/wm_close" --destroy "$WINDOW_ID"
    else
        xdotool windowkill "$WINDOW_ID"
    fi
    expect_end 0 10
}
run_cases window_goes
echo ok
