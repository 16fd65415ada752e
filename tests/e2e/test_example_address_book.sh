#!/usr/bin/env bash
# examples/address_book.bas: two entries typed into the window are listed,
# kept in address.dat when the program ends, found, edited and listed
# again by a second run.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
example_setup

menu() { wait_row 10 " Choice:" 20; }
choose() { send_text "$1"; send_keys Return; }
answer() {  # ROW PROMPT TEXT
    wait_row "$1" "$2"
    send_text "$3"
    send_keys Return
}
add_entry() {
    choose 1
    answer 3 " Name:" "$1"
    answer 4 " Phone:" "$2"
    answer 5 " Town:" "$3"
    menu
}
quit_book() {
    choose 5
    wait_row 1 "Goodbye. The address book is kept in address.dat."
    wait_row 25 "Press any key to continue"
    send_keys space
    wait_exit "$APP_PID" 10 || fail "the program did not end"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
}
title() { printf ' ADDRESS BOOK%48s' "$1"; }  # the count ends in column 61
ROW_ANN="    1 Ann Smith            555-0101        Leeds"
ROW_BOB="    2 Bob Jones            555-0202        York"

start_example_in_work address_book
menu
wait_row 1 "$(title "0 entries")"
add_entry "Ann Smith" "555-0101" "Leeds"
add_entry "Bob Jones" "555-0202" "York"
wait_row 1 "$(title "2 entries")"
choose 2
wait_row 1 " ALL ENTRIES"
wait_row 3 "  No. Name                 Phone           Town"
wait_row 5 "$ROW_ANN"
wait_row 6 "$ROW_BOB"
send_keys Return
menu
quit_book
[ "$(stat -c %s "$WORK/address.dat")" -eq 100 ] || fail "address.dat does not hold two 50-byte records"

# A second run finds both entries on disk.
start_example_in_work address_book
menu
wait_row 1 "$(title "2 entries")"
choose 3
answer 3 " Part of the name:" "bob"
wait_row 5 "  No. Name"
wait_row 7 "$ROW_BOB"
send_keys Return
menu
choose 4
answer 3 " Entry number (1 to 2):" "1"
wait_row 4 " Enter keeps what is in brackets."
answer 5 " Name:  [Ann Smith]" ""
answer 6 " Phone: [555-0101]" "555-0199"
answer 7 " Town:  [Leeds]" ""
wait_row 9 " Entry 1 saved."
send_keys Return
menu
choose 2
wait_row 5 "    1 Ann Smith            555-0199        Leeds"
wait_row 6 "$ROW_BOB"
send_keys Return
menu
quit_book
echo "address book example: passed"
