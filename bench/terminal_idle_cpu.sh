#!/usr/bin/env bash
# CPU of a console program waiting at an INPUT prompt in the full-screen
# form, in a real terminal (tmux), beside the same terminal's shell waiting
# in `read` (the reference: a process that only waits). Goal: under 1 % of
# one core. Usage: bench/terminal_idle_cpu.sh BUILD [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
command -v tmux >/dev/null || { echo "tmux is needed (Debian package tmux)"; exit 1; }
program="$build/console_program_edit_input"
[ -x "$program" ] || { echo "no $program (built with the tests)"; exit 1; }
socket="ferix-idle-$$"
T=(tmux -L "$socket" -f /dev/null)
trap '"${T[@]}" kill-server 2>/dev/null' EXIT
"${T[@]}" new-session -d -x 80 -y 25 -e LANG=C.UTF-8 "$program"
"${T[@]}" new-window -d "bash -c 'read x'"
sleep 2
pid_of() {  # the process in a window's pane
    "${T[@]}" list-panes -t "$1" -F '#{pane_pid}'
}
program_pid=$(pid_of 0)
read_pid=$(pid_of 1)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before_program=$(ticks "$program_pid")
before_read=$(ticks "$read_pid")
sleep "$seconds"
after_program=$(ticks "$program_pid")
after_read=$(ticks "$read_pid")
hz=$(getconf CLK_TCK)
report() {
    awk -v t="$2" -v hz="$hz" -v s="$seconds" -v name="$1" \
        'BEGIN { printf "%-32s %.2f %% of one core over %d s\n", name, 100 * t / hz / s, s }'
}
report "INPUT prompt, full screen:" $((after_program - before_program))
report "bash read (reference):" $((after_read - before_read))
