#!/bin/bash
# Recursion without end in a translated program, as a console program
# built by ferix: each kind (FUNCTION, SUB, DEF FN, a call deep inside an
# expression, a string FUNCTION) stops with "Out of stack space" on
# standard error and exit code 1, never a crash; a deep recursion that
# ends (20,000 levels) gives its result. Argument 1 is the build folder.
set -u
build=$(cd "$1" && pwd)
ferix="$build/ferix"
[ -x "$ferix" ] || { echo "FAIL: no $ferix"; exit 1; }
command -v g++ >/dev/null || { echo "FAIL: this test needs g++: install the Debian package g++"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
unset DISPLAY
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

timeout 300 "$ferix" build --console "$(dirname "$0")/programs/deep_calls.bas" -o "$work/deep_calls" \
    >"$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAIL: the program did not build"; exit 1; }

for kind in function sub deffn expression string; do
    timeout 60 "$work/deep_calls" "$kind" >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" = 1 ] || fail "$kind: exit code $code (stderr: $(head -c 300 "$work/err"))"
    grep -q "Out of stack space" "$work/err" || fail "$kind: no 'Out of stack space' on stderr: $(head -c 300 "$work/err")"
    [ "$(head -1 "$work/out")" = "start $kind" ] || fail "$kind: output $(head -c 200 "$work/out")"
    grep -q "never here" "$work/out" && fail "$kind: the program went on after the error"
done

out=$(timeout 60 "$work/deep_calls" bounded 2>&1)
code=$?
[ "$code" = 0 ] || fail "bounded: exit code $code"
[ "$out" = $'start bounded\nsum 200010000 \nnever here' ] || fail "bounded: output $(printf '%q' "$out")"

[ "$failures" = 0 ] && echo ok
exit "$((failures > 0))"
