#!/usr/bin/env bash
# The game's figures under Xvfb: process CPU while it waits on the
# introduction, idles at the prompt and waits on the help screen, beside a
# bare freeglut program presenting 30 frames a second; and the time from a
# key press to the letter in the window (median and 90th percentile of 60
# trials at random moments; KEY_LATENCY_SEED=N repeats a run's moments).
# At the prompt it also counts the command reader's passes: the calls of
# limit_rate, through a breakpoint that gdb takes and passes on (needs
# gdb). Last come the goals: the prompt at most half the bare program's
# CPU, the introduction and help at most 1 %, the key at most 45 ms
# (median) and 70 ms (90th percentile). Beside the key's figures stands the
# least the reader's own order allows: a key waits for the next pass (any
# moment of the 33.3 ms period) and its letter is printed one pass later,
# so a perfect display gives 33.3 ms plus an even spread over one period:
# a median of 50 ms and a 90th percentile of 63.3 ms.
# Usage: tools/game_figures.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build} seconds=${2:-10}
source "$(dirname "$0")/../tests/e2e/xvfb.sh"
xvfb_start

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
figures=$(mktemp)
trap 'rm -f "$figures"; xvfb_stop' EXIT
cpu() {  # pid label
    local before after
    before=$(ticks "$1"); sleep "$seconds"; after=$(ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v l="$2" \
        'BEGIN { printf "%-28s %6.2f %% of one core\n", l, 100 * t / hz / s }' | tee -a "$figures"
}

passes() {  # pid
    command -v gdb >/dev/null || { echo "passes: no gdb"; return; }
    local script; script=$(mktemp)
    cat >"$script" <<EOF
set pagination off
python
import gdb, time
class Passes(gdb.Breakpoint):
    start, count = None, 0
    def stop(self):
        now = time.monotonic()
        if self.start is None:
            self.start = now
        elif now - self.start >= $seconds:
            print("%-28s %6.1f a second" % ("game, reader passes", self.count / (now - self.start)))
            return True
        self.count += 1
        return False
Passes("limit_rate")
end
continue
detach
quit
EOF
    gdb -q -batch -x "$script" -p "$1" 2>/dev/null | grep 'reader passes' || echo "passes: not counted"
    rm -f "$script"
}

"$build/bare_present" &
APP_PID=$!
sleep 2
cpu "$APP_PID" "bare freeglut, 30 fps"
kill -9 "$APP_PID"; wait "$APP_PID" 2>/dev/null || true

"$build/feastmoor" &
APP_PID=$!; game=$APP_PID
id=$(wait_window Untitled 10)
xdotool windowmove "$id" 0 0; xdotool windowfocus "$id"
sleep 2
cpu "$game" "game, introduction"
xdotool key x; sleep 2
cpu "$game" "game, idle at the prompt"
passes "$game"
"$build/key_latency" "$id" 22 3 60 ${KEY_LATENCY_SEED:-} |
    sed -n 's/^seed: /key to letter, seed /p; s/^median: /key to letter, median /p; s/^90th percentile: /key to letter, 90th percentile /p' |
    tee -a "$figures"
awk 'BEGIN { p = 1000 / 30; printf "%-28s %6.1f ms median, %.1f ms 90th percentile\n", "key, least the reader allows", 1.5 * p, 1.9 * p }' |
    tee -a "$figures"
xdotool type --delay 50 help; xdotool key Return; sleep 2
cpu "$game" "game, help screen"

figure() { grep "^$1" "$figures" | grep -oE '[0-9]+\.[0-9]+' | head -1; }
goal() {  # text value limit
    awk -v t="$1" -v v="$2" -v l="$3" 'BEGIN { printf "goal: %-44s %s\n", t, (v != "" && v <= l) ? "met" : "missed" }'
}
bare=$(figure "bare freeglut")
goal "prompt <= half the bare program ($(figure "game, idle")/$bare %)" "$(figure "game, idle")" "$(awk -v b="$bare" 'BEGIN { print b / 2 }')"
goal "introduction <= 1 % ($(figure "game, introduction") %)" "$(figure "game, introduction")" 1
goal "help <= 1 % ($(figure "game, help") %)" "$(figure "game, help")" 1
goal "key median <= 45 ms ($(figure "key to letter, median") ms)" "$(figure "key to letter, median")" 45
goal "key 90th percentile <= 70 ms ($(figure "key to letter, 90th") ms)" "$(figure "key to letter, 90th")" 70
awk -v m="$(figure "key to letter, median")" -v f="$(figure "key, least")" \
    'BEGIN { if (m != "") printf "key median above the least the reader allows: %.1f ms\n", m - f }'
