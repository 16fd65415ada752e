#!/usr/bin/env bash
# The fast form of simple FOR loops against the statement form: random
# programs of such loops (make_loop_program.py: every numeric type, arrays
# of one to three dimensions, indexes that run past their arrays, INTEGER
# overflows caught by ON ERROR and RESUME NEXT) are built twice, once by
# ferixc as it is and once with --no-fast-loops, and run as console
# programs: everything they print (values, errors and their lines) must be
# the same. FERIX_LOOPS_SEED replays a run.
set -u
BUILD=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "needs python3 (Debian package python3)" >&2; exit 1; }
[ -x "$BUILD/ferix" ] && [ -x "$BUILD/ferixc" ] || { echo "no ferix or ferixc in $BUILD" >&2; exit 1; }
seed=${FERIX_LOOPS_SEED:-$(date +%s)}
echo "seed $seed (FERIX_LOOPS_SEED=$seed replays it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
printf '#!/bin/sh\nexec "%s" --no-fast-loops "$@"\n' "$(cd "$BUILD" && pwd)/ferixc" >"$work/ferixc_statements"
chmod +x "$work/ferixc_statements"
status=0
# One program of many loops (each build is a compiler run: the test stays
# short); FERIX_LOOPS_PROGRAMS asks for more.
for k in $(seq 1 "${FERIX_LOOPS_PROGRAMS:-1}"); do
    bas=$work/loops$k.bas
    python3 "$here/make_loop_program.py" $((seed + k)) 40 >"$bas" || exit 1
    "$BUILD/ferixc" "$bas" -o "$work/loops$k.cpp" || { echo "ferixc refused loops$k.bas" >&2; cat "$bas" >&2; exit 1; }
    fast=$(grep -c '_fast:;' "$work/loops$k.cpp")
    forms=$(grep -c 'basic::fast::failed = false' "$work/loops$k.cpp")
    [ "$forms" -gt 0 ] || { echo "loops$k.bas: no loop got its fast form" >&2; status=1; }
    XDG_CACHE_HOME=$work/cache_fast "$BUILD/ferix" build --console "$bas" -o "$work/fast$k" >/dev/null 2>&1 &
    built_fast=$!
    FERIXC=$work/ferixc_statements "$BUILD/ferix" build --console "$bas" -o "$work/statements$k" >/dev/null 2>&1
    built_statements=$?
    wait $built_fast && [ $built_statements -eq 0 ] || { echo "loops$k.bas does not build" >&2; cat "$bas" >&2; exit 1; }
    timeout 60 "$work/fast$k" </dev/null >"$work/fast$k.out" 2>&1
    timeout 60 "$work/statements$k" </dev/null >"$work/statements$k.out" 2>&1
    if ! diff "$work/statements$k.out" "$work/fast$k.out" >"$work/diff$k"; then
        echo "loops$k.bas ($forms of $fast loops in the fast form): statement form (<) and fast form (>) differ:" >&2
        head -20 "$work/diff$k" >&2
        cp "$bas" "$BUILD/fast_loops_failed$k.bas"
        echo "program kept as $BUILD/fast_loops_failed$k.bas" >&2
        status=1
    else
        echo "loops$k.bas: $forms loops in the fast form; $(grep -c error "$work/fast$k.out") errors; same output"
    fi
done
# A timer's handler runs while a long simple loop runs in its fast form
# (real time: the program is built as a console program), and the loop
# sees at once what the handler changes: here its own counter, which ends
# it well before its two billion passes.
cat >"$work/events.bas" <<'BAS'
ON TIMER(.05) GOSUB tick
TIMER ON
FOR i& = 1 TO 2000000000
    total# = total# + 1
NEXT
TIMER OFF
PRINT "ticks"; ticks >= 3; "loop ended"; i& = 2000000001; total# < 2000000000
END
tick:
ticks = ticks + 1
IF ticks = 3 THEN i& = 2000000000
RETURN
BAS
"$BUILD/ferixc" "$work/events.bas" -o "$work/events.cpp" && grep -q 'basic::fast::failed = false' "$work/events.cpp" ||
    { echo "events.bas: the loop did not get its fast form" >&2; status=1; }
if "$BUILD/ferix" build --console "$work/events.bas" -o "$work/events" >/dev/null 2>&1; then
    out=$(timeout 60 "$work/events" </dev/null 2>&1)
    [ "$out" = "ticks-1 loop ended-1 -1 " ] || { echo "events.bas printed: $out" >&2; status=1; }
else
    echo "events.bas does not build" >&2
    status=1
fi
exit $status
