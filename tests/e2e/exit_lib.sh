# Sourced by the scripts of the ways a program ends from outside, after
# xvfb.sh: runs one case many times, several at once (the load under which
# races show), each run with an X server and a folder of its own.
#   FERIX_EXIT_RUNS      runs per case (12; 30 for a soak)
#   FERIX_EXIT_AT_ONCE   runs at the same time (4)

RUNS=${FERIX_EXIT_RUNS:-12}
AT_ONCE=${FERIX_EXIT_AT_ONCE:-4}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The program's log is whole: the ten lines it wrote, each ended by CR LF;
# with "begun" as $2, the lines it wrote before it was stopped (maybe none,
# but no part of a line).
check_log() {
    local expected log=$1/log.txt
    expected=$(for i in $(seq 10); do printf 'line %d\r\n' "$i"; done)
    if [ "${2:-}" = begun ]; then
        [ -f "$log" ] || return 0
        [ ! -s "$log" ] || [ "$(tail -c 1 "$log" | od -An -c | tr -d ' ')" = '\n' ] || fail "a line cut: $(od -c "$log" | tail -3)"
        [ "$(cat "$log")" = "$(head -n "$(wc -l <"$log")" <<<"$expected")" ] || fail "log wrong: $(cat "$log")"
        return 0
    fi
    [ -f "$log" ] || fail "no log written"
    [ "$(cat "$log")" = "$expected" ] || fail "log not whole: $(od -c "$log" | tail -3)"
}

# Starts exit_program with mode $1 in folder $2 (more arguments follow);
# sets APP_PID and OUT, and waits until it says it is ready and its window
# is up (for the mode box: its error box); sets WINDOW_ID to that window.
start_exit_program() {
    local mode=$1 folder=$2 name=Untitled
    shift 2
    OUT=$folder/out.txt
    "$BUILD/exit_program" "$mode" "$folder" "$@" >"$OUT" 2>&1 &
    APP_PID=$!
    for _ in $(seq 400); do
        grep -q '^ready' "$OUT" && break
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before it was ready: $(cat "$OUT")"
        sleep 0.05
    done
    grep -q '^ready' "$OUT" || fail "the program did not get ready"
    [ "$mode" = box ] && name="Unhandled Error #9"
    WINDOW_ID=$(wait_window "$name" 20) || fail "no window '$name'"
    wait_viewable "$WINDOW_ID" || fail "window '$name' not mapped"
}

# Waits up to $2 seconds for the program to end; fails unless its exit
# status is $1 (a number, or several separated by |) and its log is whole
# (or, with $3 "begun", as far as it got).
expect_end() {
    wait_exit "$APP_PID" "$2" || fail "the program ran on $2 s after it was told to end: $(cat "$OUT")"
    APP_PID=
    [[ "|$1|" == *"|$EXIT_CODE|"* ]] || fail "exit status $EXIT_CODE, not $1: $(cat "$OUT")"
    check_log "$(dirname "$OUT")" "${3:-}"
}

# run_cases FUNCTION: calls FUNCTION FOLDER RUN in a subshell with its own
# Xvfb, RUNS times, AT_ONCE at a time; fails with the output of every run
# that failed.
run_cases() {
    local fn=$1 run pids=() failed=0
    one_run() {
        mkdir -p "$WORK/$1"
        (xvfb_start; "$fn" "$WORK/$1" "$1") >"$WORK/$1.log" 2>&1
    }
    for run in $(seq "$RUNS"); do
        one_run "$run" &
        pids+=($!)
        if [ ${#pids[@]} -ge "$AT_ONCE" ]; then
            wait "${pids[0]}" || failed=1
            pids=("${pids[@]:1}")
        fi
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    if [ $failed -ne 0 ]; then
        grep -l FAIL "$WORK"/*.log | while read -r log; do echo "== run $(basename "$log" .log)"; cat "$log"; done
        fail "$fn failed in $(grep -l FAIL "$WORK"/*.log | wc -l) of $RUNS runs"
    fi
}
