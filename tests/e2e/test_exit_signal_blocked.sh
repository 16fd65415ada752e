#!/usr/bin/env bash
# A termination signal while the program thread is blocked where it never
# looks at the stop request (opening a FIFO no one writes to) ends the
# process within a bounded time, by that signal, with its files written;
# also when the window was closed first and the end waits for the program.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/exit_lib.sh"

signalled() {  # folder run
    # (SIGINT: a script starts its background jobs with it ignored.)
    local signals=(TERM HUP) status=(143 129) k=$(( $2 / 2 % 2 ))
    mkfifo "$1/fifo"
    start_exit_program blocked "$1"
    if [ $(( $2 % 2 )) -eq 1 ]; then
        "$BUILD/wm_close" "$WINDOW_ID"
        sleep 0.5
        kill -0 "$APP_PID" || fail "the close did not wait for the blocked program"
    fi
    sleep 0.2
    kill -"${signals[$k]}" "$APP_PID"
    expect_end "${status[$k]}" 10
}
run_cases signalled
echo ok
