#!/bin/bash
# The full-screen form draws exactly the page: random runs of characters
# in random colours over several refreshes, compared cell by cell with the
# page's own SCREEN values (an independent reading of code page 437 and
# the PC's colours in check_cells.py); and the cursor, hidden and shown,
# where the page has it. Argument 1 is the build folder.
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/terminal_lib.sh" "$1"
command -v python3 >/dev/null || { echo "python3 is needed (Debian package python3)"; exit 1; }

program() { echo "$BUILD/console_program_$1"; }

export CELLS_FILE="$WORK/cells"
random_cells() {  # name, how blinking shows (blink or bright), command...
    local name=$1 blink_as=$2
    shift 2
    rm -f "$CELLS_FILE"
    start_in_terminal 80 25 "$@" "$(program random_cells)"
    local deadline=$((SECONDS + 20))
    while [ ! -f "$CELLS_FILE" ] && [ "$SECONDS" -le "$deadline" ]; do sleep 0.05; done
    [ -f "$CELLS_FILE" ] || { fail "$name: the page was never written out"; return; }
    # The terminal follows the page within a frame or so.
    while :; do
        "${T[@]}" capture-pane -p -e -N >"$WORK/capture"
        python3 "$HERE/check_cells.py" "$CELLS_FILE" "$WORK/capture" 80 25 "$blink_as" >"$WORK/differences" && break
        if [ "$SECONDS" -gt "$deadline" ]; then
            fail "$name: the screen is not the page"
            cat "$WORK/differences"
            break
        fi
        sleep 0.1
    done
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "$name" 0
}
random_cells "random cells" blink env
# A terminal that cannot blink (the same description without blink):
# blinking cells on a bright background.
command -v tic >/dev/null || { echo "tic is needed (Debian package ncurses-bin)"; exit 1; }
infocmp -1 -x tmux-256color | sed -e '/^[[:space:]]*blink=/d' -e 's/^tmux-256color|/ferix-no-blink|/' \
    >"$WORK/no-blink.src"
tic -x -o "$WORK/terminfo" "$WORK/no-blink.src" 2>/dev/null
random_cells "random cells, no blink" bright env TERMINFO="$WORK/terminfo" TERM=ferix-no-blink

# The cursor: visible or not, and where (0-based column and row).
cursor() { "${T[@]}" display -p '#{cursor_flag} #{cursor_x} #{cursor_y}'; }
wait_cursor() {  # name, expected (a hidden cursor's place is no one's concern)
    local deadline=$((SECONDS + 20))
    while [ "$(cursor | cut -c1-${#2})" != "$2" ]; do
        [ "$SECONDS" -gt "$deadline" ] && { fail "cursor, $1: $(cursor), not $2"; return 1; }
        sleep 0.05
    done
}
start_in_terminal 80 25 "$(program cursor_shapes)"
wait_for "hidden" && {
    wait_cursor "hidden" "0"
    keys Space
    wait_for "a line" && wait_cursor "a line" "1 35 11"
    keys Space
    wait_for "a block" && wait_cursor "a block" "1 8 19"
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "cursor" 0
}

# A locale without UTF-8: box drawing goes as the terminal's own line
# drawing (its alternate character set), the rest of the text as it is.
start_in_terminal 80 25 env LANG=C LC_ALL=C "$(program colours)"
wait_for "COLOUR TABLE" && {
    wait_for "box: "
    line=$(screen_with_colours | grep -a "box: ")
    [[ "$line" == *"box: "$'\x0e'"lqk"$'\x0f'* ]] || fail "C locale: the box not as line drawing: $(cat -v <<<"$line")"
    [ "$(row 5 | cut -c10-24)" = "yellow on black" ] || fail "C locale: row 5: $(row 5)"
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "C locale" 0
}

finish "terminal cells"
