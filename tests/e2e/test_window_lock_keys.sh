#!/usr/bin/env bash
# The lock keys typed in the window show in the BIOS shift status: Caps
# Lock sets bit 6 and Num Lock bit 5, and pressing them again clears them.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
xvfb_start
start_window_program locks
wait_output "^status" || fail "no status"
status() { tail -1 "$OUT" | sed -n 's/^status //p'; }
expect_bit() {  # bit on|off what
    for _ in $(seq 60); do
        local s; s=$(status)
        if [ "$2" = on ]; then (( s & (1 << $1) )) && return 0; else (( s & (1 << $1) )) || return 0; fi
        sleep 0.05
    done
    fail "$3: status $(status)"
}
[ $(( $(status) & 0x60 )) -eq 0 ] || fail "locks on at start: $(status)"
xdotool windowfocus "$WINDOW_ID"
xdotool key Caps_Lock
expect_bit 6 on "Caps Lock on"
xdotool key Num_Lock
expect_bit 5 on "Num Lock on"
xdotool key Caps_Lock
expect_bit 6 off "Caps Lock off"
xdotool key Num_Lock
expect_bit 5 off "Num Lock off"
echo ok
