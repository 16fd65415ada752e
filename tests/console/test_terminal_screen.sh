#!/bin/bash
# The full-screen form of console programs in a real terminal (tmux): the
# line editor's keys, function and arrow keys through INKEY$, COLOR and
# LOCATE with their colours, scrolling inside VIEW PRINT, a resize, Ctrl+C
# and a run-time error, each leaving the terminal as it was.
# Argument 1 is the build folder.
source "$(dirname "$0")/terminal_lib.sh"
program() { echo "$BUILD/console_program_$1"; }

# INPUT with editing keys: a letter the number refuses, Backspace; LINE INPUT.
start_in_terminal 80 25 "$(program edit_input)"
wait_for "Number?" && {
    type_text "12a"; keys BSpace; type_text "5"; keys Enter
    wait_for "got 15"
    wait_for "Text:" && { type_text "hello"; keys BSpace BSpace; type_text "p, me!"; keys Enter; }
    wait_for "text [help, me!]"
    wait_for "Press any key to continue" && keys Space
    check_exit "input" 0
    check_terminal_restored "input"
}

# F1, the arrows and the other extended keys through INKEY$, as scan codes.
start_in_terminal 80 25 "$(program keys)"
wait_for "press keys" && {
    keys F1 Up Left Right Down Home End PPage NPage IC DC F10 F12
    type_text "a"; keys C-a Tab BSpace Enter Escape
    wait_for "done"
    expected="press keys
extended 59
extended 72
extended 75
extended 77
extended 80
extended 71
extended 79
extended 73
extended 81
extended 82
extended 83
extended 68
extended 134
key 97
key 1
key 9
key 8
key 13
key 27
done"
    actual=$(screen_text | sed -n 1,21p | sed 's/ *$//')
    [ "$actual" = "$expected" ] || { fail "keys: the codes"; diff <(echo "$expected") <(echo "$actual"); }
    keys Space
    check_exit "keys" 0
}

# COLOR and LOCATE: text at its place in its colours, box drawing as such.
start_in_terminal 80 25 "$(program colours)"
wait_for "box: ╔═╗" && {
    [ "$(row 1 | cut -c30-41)" = "COLOUR TABLE" ] || fail "colours: the title not at row 1, column 30: $(row 1)"
    [ "$(row 5 | cut -c10-24)" = "yellow on black" ] || fail "colours: row 5: $(row 5)"
    [ "$(row 7 | cut -c20-31)" = "red on white" ] || fail "colours: row 7: $(row 7)"
    coloured=$(screen_with_colours)
    [[ "$(sgr_at "$coloured" "COLOUR TABLE")" == *" bg=44 "* ]] || fail "colours: the title has no blue background"
    yellow=$(sgr_at "$coloured" "yellow on black")
    [[ "$yellow" == *"fg=93 "* || ( "$yellow" == *"fg=33 "* && "$yellow" == *" bold"* ) ]] ||
        fail "colours: not bright yellow: $yellow"
    [[ "$(sgr_at "$coloured" "red on white")" == *"fg=31 "*"bg=47 "* ]] || fail "colours: not red on white"
    [[ "$(sgr_at "$coloured" "blinking")" == *" blink"* ]] || fail "colours: not blinking"
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "colours" 0
}

# Scrolling inside VIEW PRINT 3 TO 8: the rows outside stay.
start_in_terminal 80 25 "$(program scroll_window)"
wait_for "scrolled line 15" && {
    expected="HEADER LINE

scrolled line 11
scrolled line 12
scrolled line 13
scrolled line 14
scrolled line 15


FOOTER LINE"
    actual=$(screen_text | sed -n 1,10p | sed 's/ *$//')
    [ "$actual" = "$expected" ] || { fail "view print: the rows"; diff <(echo "$expected") <(echo "$actual"); }
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "view print" 0
}

# A resize: the page is drawn again at the new size and the program goes on.
start_in_terminal 80 25 "$(program wait_key)"
wait_for "waiting" && {
    "${T[@]}" resize-window -x 100 -y 40
    sleep 0.5
    wait_for "waiting"
    [ "$(screen_text | wc -l)" -eq 40 ] || fail "resize: the pane has $(screen_text | wc -l) rows"
    "${T[@]}" resize-window -x 50 -y 12
    sleep 0.5
    wait_for "waiting"
    wait_for "pass"
    type_text "q"
    wait_for "Press any key to continue" && keys Space
    check_exit "resize" 0
    check_terminal_restored "resize"
}

# Ctrl+C ends the program and gives the terminal back.
start_in_terminal 80 25 "$(program wait_key)"
wait_for "pass" && {
    keys C-c
    check_exit "ctrl+c" 0
    check_terminal_restored "ctrl+c"
    grep -q -- "-icanon\|-echo \|-isig" "$WORK/stty.after" && fail "ctrl+c: left in raw mode"
}

# A run-time error asks on the screen; Y goes on.
start_in_terminal 80 25 "$(program run_error)"
wait_for "Unhandled Error #5" && {
    wait_for "Line:5"; wait_for "Illegal function call"; wait_for "Continue?"
    type_text "y"
    wait_for "went on after it 10"
    screen_text | grep -q "Unhandled Error" && fail "error: the question stayed on the screen"
    keys Space
    check_exit "error, yes" 0
}
# N ends the program with exit code 1 and the line on standard error,
# written once the terminal is back.
start_in_terminal 80 25 "$(program run_error)"
wait_for "Continue?" && {
    type_text "n"
    check_exit "error, no" 1
    check_terminal_restored "error, no"
    wait_for "run_error.bas:5: error 5: Illegal function call"
}

# SHELL gives the terminal to the command and takes it back.
export CONSOLE_MARK="$WORK/mark"
start_in_terminal 80 25 "$(program shell_then)"
wait_for "after the command" && {
    wait_for "before the command"
    [ "$(cat "$WORK/mark" 2>/dev/null)" = "the command ran" ] || fail "shell: the command did not run"
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "shell" 0
    check_terminal_restored "shell"
}

# A drawing on a graphics screen: the text shows, and once a notice.
start_in_terminal 80 30 "$(program draws)"
wait_for "still text" && {
    wait_for "text beside a drawing"
    wait_for "This program draws graphics"
    [ "$(screen_text | grep -c "This program draws graphics")" = 1 ] || fail "draws: the notice not once"
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "draws" 0
}

finish "terminal screen"
