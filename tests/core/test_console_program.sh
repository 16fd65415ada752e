#!/bin/bash
# Console programs: PRINT goes to standard output, INPUT and LINE INPUT read
# standard input, END ends the process at once with exit code 0, and the
# display is never opened. Argument 1 is the build folder.
set -u
program="$1/console_program"
[ -x "$program" ] || { echo "no $program"; exit 1; }
failures=0
check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        echo "FAIL $1"; echo "  expected: $(printf '%q' "$2")"; echo "  actual:   $(printf '%q' "$3")"
        failures=$((failures + 1))
    fi
}
work=$(mktemp -d)
trap 'kill "${listener:-}" 2>/dev/null; rm -rf "$work"' EXIT

# A display that only counts who connects to it, on loopback.
unset DISPLAY
command -v python3 >/dev/null || { echo "FAIL: this test needs python3: install the Debian package python3"; exit 1; }
port=$((6000 + 50 + RANDOM % 40))
python3 - "$port" "$work/connections" <<'PY' &
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8); s.settimeout(0.2)
open(sys.argv[2], "w").write("0")
count, end = 0, time.time() + 60
while time.time() < end:
    try:
        c, _ = s.accept(); c.close(); count += 1
        open(sys.argv[2], "w").write(str(count))
    except socket.timeout:
        pass
PY
listener=$!
for _ in $(seq 50); do [ -s "$work/connections" ] && break; sleep 0.05; done
# (A port already taken leaves no listener and no display.)
[ -s "$work/connections" ] && export DISPLAY="127.0.0.1:$((port - 6000))"

run() {  # input, args...: stdout and a "." (kept line ends); exit code in $work/code
    local input="$1"; shift
    printf '%b' "$input" | timeout 10 setsid "$program" "$@" >"$work/out" 2>"$work/err" </dev/stdin
    echo $? >"$work/code"
    cat "$work/out"
    echo .
}

out=$(run '' print)
check "print: text" $'HELLO, WORLD\nSECOND LINE\nNO LINE END.' "$out"
check "print: END exits 0" 0 "$(cat "$work/code")"
check "print: nothing on stderr" "" "$(cat "$work/err")"

out=$(run 'x\n12,word\n99999,a\n-3\n' input)
check "input: refused lines ask again; end of input gives 0 and empty" \
    $'NUMBER, WORD? \nGOT 12 [word]\nNUMBER, WORD? \nGOT -3 []\nNUMBER, WORD? \nGOT 0 []\n.' "$out"
check "input: exit code" 0 "$(cat "$work/code")"

out=$(run 'one, two\r\n  "three"\nlast' lines)
check "lines: commas, quotes and blanks kept; a last line without line end" \
    $'\n[one, two]\n\n[  "three"]\n\n[last]\n\n.' "$out"

out=$(LANG=C.UTF-8 run '' zero)
check "a zero byte is a blank, as on the screen" $'SHOWN HIDDEN\n.' "$out"

# Without a terminal the dialog's answer is No: the program ends, and a
# script sees the failure.
out=$(run '' error)
check "error: stops at the error" $'BEFORE\n.' "$out"
check "error: exit code 1" 1 "$(cat "$work/code")"
grep -q 'Illegal function call' "$work/err" || { echo "FAIL error: message on stderr"; cat "$work/err"; failures=$((failures + 1)); }

# A program whose reader has gone: END still ends it.
start=$(date +%s%N)
( "$program" print | head -c 1 >/dev/null ) 2>/dev/null
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -lt 5000 ] || { echo "FAIL closed pipe: took $elapsed ms"; failures=$((failures + 1)); }

[ -n "${DISPLAY:-}" ] && check "the display was never opened" 0 "$(cat "$work/connections")"
[ "$failures" -eq 0 ] && echo "console programs: all passed"
exit $((failures > 0))
