#!/usr/bin/env bash
# A display that refuses the window library's connection (here: one that
# no server serves, given to the library on the command line) ends the
# program with exit code 0 and whatever it wrote, at once, without a
# crash or a hang in the library's own exit.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/exit_lib.sh"

refused() {  # folder run
    "$BUILD/exit_program" text "$1" -display :"$(( 900 + $2 ))" >"$1/out.txt" 2>&1 &
    APP_PID=$! OUT=$1/out.txt
    expect_end 0 10 begun
}
run_cases refused
echo ok
