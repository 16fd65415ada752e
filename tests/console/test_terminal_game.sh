#!/bin/bash
# The game over a terminal (feastmoor --terminal), as over SSH: from the
# introduction, through the house with the Turkey Leg, to Grubov and the
# ending, and the terminal given back as it was.
# Argument 1 is the build folder.
source "$(dirname "$0")/terminal_lib.sh"
game="$BUILD/feastmoor"
[ -x "$game" ] || { echo "no $game"; exit 1; }

# Without a terminal it says so instead of playing blind.
"$game" --terminal </dev/null >"$WORK/out" 2>&1 && fail "no terminal: exit code 0"
grep -q "terminal" "$WORK/out" || fail "no terminal: said $(cat "$WORK/out")"

start_in_terminal 80 30 "$game" --terminal
wait_for "What could possibly go wrong?" || finish "terminal game"
keys Space
wait_for "You stand in the entranceway"
wait_for "Feastmoor"
# The countdown runs beside the prompt.
first=$(row 2)
sleep 1.2
[ "$(row 2)" != "$first" ] || fail "the countdown does not run: $first"

# Each command once the prompt is there, then the room it leads to.
give() {  # words, text the next screen shows
    wait_for ">" || return 1
    sleep 0.1
    type_text "$1"
    keys Enter
    wait_for "$2"
}
give "north" "The smell of roasting turkey" &&
give "east" "The aroma of the holiday meal" &&
give "take turkey leg" "or to club someone with" &&
give "inventory" "PRESS ANY KEY..." &&
{ screen_text | grep -qx "Turkey Leg *" || fail "the inventory has no Turkey Leg"; keys Space; } &&
wait_for "or to club someone with" &&
give "west" "The front hall is papered" &&
give "north" "You are in a short hallway." &&
give "north" "This hallway almost seems alive." &&
give "north" "Your footsteps echo" &&
give "north" "The hallway makes a sharp right turn" &&
give "east" "A cool breeze drifts" &&
give "north" "You stand before the door of your bedroom." &&
give "north" "Grubov stands in front of your bed" &&
give "use turkey leg" "Grubov has escaped!"
# The keys of the command are still in the keyboard buffer (the game reads
# its commands from the key-hit queue): one of them ends the ending's wait
# at once, as in the window, and END asks for a key.
wait_for "Press any key to continue" && keys Space
check_exit "game" 0
check_terminal_restored "game"
finish "terminal game"
