# Sourced by the examples' e2e scripts, after xvfb.sh and window_lib.sh:
# runs examples/NAME.bas with `ferix run` from a fresh cache (a clean
# build), in the private X server, and reads its window back.
#
#   start_example NAME [ARGS...]   sets APP_PID, WINDOW_ID and OUT (the
#                                  program's output); the window sits at 0,0
#   start_example_in_work NAME ... the same for a copy of NAME.bas in $WORK,
#                                  for programs that make files: ferix run
#                                  makes the .bas file's folder current
#   wait_row N TEXT [SECONDS]      waits until text row N starts with TEXT
#   send_text TEXT                 types TEXT into the window
#   send_keys KEY...               xdotool key names (Return, Escape, ...)
# The program runs in $WORK (a fresh folder, removed at the end), so files
# it makes land there.

EXAMPLES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)

example_setup() {
    # The thread checker's build has no ferix: its programs could not link
    # against a runtime built for the checker.
    [ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
    WORK=$(mktemp -d)
    export XDG_CACHE_HOME="$WORK/.cache"
    xvfb_start
    trap 'xvfb_stop; rm -rf "$WORK"' EXIT
}

# A cold build translates and compiles the program (seconds; more under a
# sanitizer), so the window gets a generous while to appear.
start_example() {
    run_example "$EXAMPLES" "$@"
}

start_example_in_work() {
    cp "$EXAMPLES/$1.bas" "$WORK/$1.bas"
    run_example "$WORK" "$@"
}

run_example() {
    local folder=$1 name=$2
    shift 2
    OUT="$WORK/$name.out"
    (cd "$WORK" && exec "$BUILD/ferix" run "$folder/$name.bas" "$@") >"$OUT" 2>&1 &
    APP_PID=$!
    WINDOW_ID=$(wait_window Untitled 180) || fail "the window of $name did not appear: $(cat "$OUT")"
    wait_viewable "$WINDOW_ID" || fail "the window of $name was not mapped"
    xdotool windowmove "$WINDOW_ID" 0 0
    xdotool windowfocus "$WINDOW_ID"
}

wait_row() {
    local row=$1 text=$2 seconds=${3:-10} screen
    for _ in $(seq $((seconds * 20))); do
        screen=$(xtool text)
        [[ "$(echo "$screen" | sed -n "${row}p")" == "$text"* ]] && return 0
        sleep 0.05
    done
    echo "$screen" >&2
    fail "row $row never showed '$text'"
}

send_text() {
    xdotool windowfocus "$WINDOW_ID"
    xdotool type --delay 30 "$1"
}

send_keys() {
    xdotool windowfocus "$WINDOW_ID"
    xdotool key --delay 30 "$@"
}
