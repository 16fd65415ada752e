#!/usr/bin/env bash
# examples/system_report.bas with ferix run: its window shows today's date
# as DATE$ gives it, a variable this script puts in the environment, the
# exit codes of true, false and "exit 7", and the lines a shell command
# wrote to a file, which the program then removes. A key ends it.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
example_setup
mkdir "$WORK/tmp"
export TMPDIR="$WORK/tmp"
export REPORT_NOTE="set by the test $$"
before=$(date +%m-%d-%Y)
start_example system_report
wait_row 25 "Press any key to continue" 30
after=$(date +%m-%d-%Y)
screen=$(xtool text)
echo "$screen"

# Each row as the report lays it out: label from column 4, value from 28.
row_is() {  # label value message
    local want
    want=$(printf '   %-24s%s' "$1" "$2")
    echo "$screen" | grep -qxF -- "$want" || fail "$3: no row '$want'"
}
if ! echo "$screen" | grep -qxF "$(printf '   %-24s%s' 'DATE$ (month-day-year)' "$before")"; then
    row_is 'DATE$ (month-day-year)' "$after" "today's date in MM-DD-YYYY"
fi
row_is REPORT_NOTE "$REPORT_NOTE" "the variable the test set"
row_is HOME "$HOME" "HOME by name"
row_is 'SHELL("true")' "exit code 0" "exit code of true"
row_is 'SHELL("false")' "exit code 1" "exit code of false"
row_is 'SHELL("exit 7", HIDE)' "exit code 7" "exit code of the shell's exit 7"
row_is 'uname -srm' "$(uname -srm | cut -c1-51)" "the first line the command wrote"
row_is 'nproc (processors)' "$(nproc)" "the second line the command wrote"
# ENVIRON$(n) counts the entries the program was started with (ferix run
# execs it in its own process).
row_is Entries "$(tr -cd '\0' <"/proc/$APP_PID/environ" | wc -c)" "the count of environment entries"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the report left its file behind: $(ls "$WORK/tmp")"

send_keys space
wait_exit "$APP_PID" 5 || fail "the key did not end the report"
APP_PID=
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo "system report example: passed"
