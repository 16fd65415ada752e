#!/usr/bin/env bash
# examples/word_count.bas: counts a known text named on the command line,
# shows the figures in the window and writes them to story.rpt; run
# without a name it asks for one, tells a missing file and asks again.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
example_setup

finish() {
    wait_row 25 "Press any key to continue"
    send_keys space
    wait_exit "$APP_PID" 10 || fail "the program did not end"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
}
expect_rows() {  # FIRST_ROW LINE... : each row as given, exactly
    local row=$1 screen
    shift
    screen=$(xtool text)
    for line in "$@"; do
        [ "$(echo "$screen" | sed -n "${row}p")" = "$line" ] || { echo "$screen" >&2; fail "row $row is not '$line'"; }
        row=$((row + 1))
    done
}

printf "The cat sat on the mat.\nThe dog sat on the log!\nIt's a cat's life, said the dog.\n" >"$WORK/story.txt"
start_example_in_work word_count story.txt
wait_row 15 "Report written to story.rpt" 20
REPORT=(
    "Word count of story.txt"
    ""
    "Lines:                  3"
    "Words:                 19"
    "Characters:            78"
    "Distinct words:        12"
    ""
    "Most frequent words:"
    "  1. the                     5"
    "  2. dog                     2"
    "  3. on                      2"
    "  4. sat                     2"
    "  5. a                       1"
)
expect_rows 1 "${REPORT[@]}"
finish
[ "$(tr -d '\r' <"$WORK/story.rpt")" = "$(printf '%s\n' "${REPORT[@]}")" ] ||
    { cat -A "$WORK/story.rpt" >&2; fail "story.rpt does not hold the report"; }
[ "$(grep -c $'\r$' "$WORK/story.rpt")" -eq ${#REPORT[@]} ] || fail "the report's lines do not end in CR LF"

# Without a name: a missing file is told and the name asked again; this
# text has CR LF line ends.
printf "one two two\r\nthree three three\r\n" >"$WORK/notes.txt"
start_example_in_work word_count
wait_row 1 "File to count:"
send_text "missing.txt"
send_keys Return
wait_row 2 "Cannot open missing.txt (error 53 )"
wait_row 3 "File to count:"
send_text "notes.txt"
send_keys Return
wait_row 13 "Report written to notes.rpt" 20
expect_rows 1 "Word count of notes.txt" "" "Lines:                  2" "Words:                  6" \
    "Characters:            28" "Distinct words:         3" "" "Most frequent words:" \
    "  1. three                   3" "  2. two                     2" "  3. one                     1" "" \
    "Report written to notes.rpt"
finish
[ "$(sed -n 3p "$WORK/notes.rpt")" = $'Lines:                  2\r' ] || fail "notes.rpt does not hold the report"
echo "word count example: passed"
