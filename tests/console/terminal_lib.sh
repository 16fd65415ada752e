# Helpers for driving console programs in a real terminal emulator: a tmux
# server of the test's own, its pane read back with capture-pane.
# Source it with the build folder in $1.
set -u
command -v tmux >/dev/null || { echo "tmux is needed (Debian package tmux)"; exit 1; }
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d)
TMUX_SOCKET="ferix-console-$$"
T=(tmux -L "$TMUX_SOCKET" -f /dev/null)
failures=0
starts=0
trap '"${T[@]}" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
unset TMUX DISPLAY

fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Runs a command in a fresh pane of rows x columns. When it ends, its exit
# code goes to $WORK/exit and the terminal's modes (stty -a) to
# $WORK/stty.after; the modes before it to $WORK/stty.before.
start_in_terminal() {  # columns, rows, command...
    local columns=$1 rows=$2
    shift 2
    rm -f "$WORK/exit" "$WORK/stty.before" "$WORK/stty.after"
    "${T[@]}" kill-server 2>/dev/null
    # Each pane on a server of its own: the server just told to end may
    # still hold its socket, and a session started there dies with it
    # ("server exited unexpectedly").
    starts=$((starts + 1))
    T=(tmux -L "$TMUX_SOCKET-$starts" -f /dev/null)
    printf '%q ' "$@" >"$WORK/command"
    cat >"$WORK/run.sh" <<SCRIPT
stty -a >"$WORK/stty.before"
$(cat "$WORK/command") 2>"$WORK/stderr"
echo \$? >"$WORK/exit.partial"
stty -a >"$WORK/stty.after"
mv "$WORK/exit.partial" "$WORK/exit"
cat "$WORK/stderr"
sleep 600
SCRIPT
    "${T[@]}" new-session -d -x "$columns" -y "$rows" -e LANG=C.UTF-8 -e LC_ALL= "bash $WORK/run.sh"
}

screen_text() { "${T[@]}" capture-pane -p 2>/dev/null; }
screen_with_colours() { "${T[@]}" capture-pane -p -e 2>/dev/null; }
row() { screen_text | sed -n "$1p"; }

# Waits (up to 10 s) until the screen shows the text; false if it never does.
wait_for() {  # up to 20 seconds of wall time: a loaded machine starts programs slowly
    local deadline=$((SECONDS + 20))
    while [ "$SECONDS" -le "$deadline" ]; do
        screen_text | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "never shown: $1"
    echo "--- the screen:"; screen_text | sed 's/^/| /'
    return 1
}

wait_for_exit() {
    for _ in $(seq 200); do
        [ -f "$WORK/exit" ] && return 0
        sleep 0.05
    done
    fail "the program did not end"
    return 1
}

# The colours in force where text first appears in a capture with its
# escape sequences (capture-pane -e): "fg=N bg=N" and the words bold and
# blink when set, from the SGR sequences before it.
sgr_at() {  # capture, text
    local before=${1%%"$2"*} fg=39 bg=49 bold="" blink="" part n sgr=$'\e\\[([0-9;]*)m(.*)'
    [ "$before" = "$1" ] && { echo "absent"; return; }
    while [[ "$before" =~ $sgr ]]; do
        part=${BASH_REMATCH[1]}
        before=${BASH_REMATCH[2]}
        IFS=';' read -ra numbers <<<"${part:-0}"
        for n in "${numbers[@]}"; do
            case $n in
                0|"") fg=39 bg=49 bold="" blink="" ;;
                1) bold=" bold" ;;
                5) blink=" blink" ;;
                22) bold="" ;;
                25) blink="" ;;
                3[0-9]|9[0-7]) fg=$n ;;
                4[0-9]|10[0-7]) bg=$n ;;
            esac
        done
    done
    echo "fg=$fg bg=$bg$bold$blink "
}

keys() { "${T[@]}" send-keys "$@"; sleep 0.1; }
type_text() { "${T[@]}" send-keys -l "$1"; sleep 0.1; }

# The terminal's modes after the program are those it had before (its
# size apart: a resize changes that).
check_terminal_restored() {  # name
    if ! diff -q <(sed 1d "$WORK/stty.before") <(sed 1d "$WORK/stty.after") >/dev/null; then
        fail "$1: the terminal's modes changed"
        diff "$WORK/stty.before" "$WORK/stty.after"
    fi
}

check_exit() {  # name, expected code
    wait_for_exit || return
    [ "$(cat "$WORK/exit")" = "$2" ] || fail "$1: exit code $(cat "$WORK/exit"), not $2"
}

finish() {
    [ "$failures" -eq 0 ] && echo "$1: all passed"
    exit $((failures > 0))
}
