#!/bin/bash
# The ferix command with a stand-in translator that writes a small
# hand-made program: run and build, the cache, console programs, the
# translator's errors passed through, file names that must not reach a
# shell, and an installed prefix. Argument 1 is the build folder.
set -u
build=$(cd "$1" && pwd)
ferix="$build/ferix"
[ -x "$ferix" ] || { echo "no $ferix"; exit 1; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() {  # name, expected, actual
    [ "$2" == "$3" ] || fail "$1"$'\n'"  expected: $(printf '%q' "$2")"$'\n'"  actual:   $(printf '%q' "$3")"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
unset DISPLAY
# A build that takes over a second says so on stderr; the outputs below
# are compared without that line, which is checked on its own.
without_note() { grep -v '^ferix: compiling .* \.\.\.$'; }
log="$work/translations"
: >"$log"

# The stand-in translator (see stand_in_ferixc.sh).
export FERIXC="$(cd "$(dirname "$0")" && pwd)/stand_in_ferixc.sh" STANDIN_LOG="$log"
translations() { wc -l <"$log" | tr -d ' '; }

mkdir -p "$work/src" "$work/elsewhere"
printf 'PRINT "HELLO"\n' >"$work/src/hello.bas"
cd "$work/elsewhere"

# run: translated and compiled once, then run from the cache (translated
# again, which is quick, but not compiled); arguments go to the program,
# and the .bas file's folder is its current folder.
out=$(timeout 60 "$ferix" run --console ../src/hello.bas one "two words" --console 2>&1 | without_note)
check "run: output" $'HELLO\n[one two words --console]\n'"$work/src" "$out"
check "run: translated" 1 "$(translations)"
entries() { ls "$XDG_CACHE_HOME/ferix" | grep -c '^[0-9a-f]\{16\}$'; }
built=$(stat -c %i.%Y "$XDG_CACHE_HOME"/ferix/*/program)
start=$(date +%s%N)
out=$(timeout 60 "$ferix" run --console ../src/hello.bas 2>&1)  # cached: no note
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
check "run again: output" $'HELLO\n[]\n'"$work/src" "$out"
check "run again: from the cache" "1 $built" "$(entries) $(stat -c %i.%Y "$XDG_CACHE_HOME"/ferix/*/program)"
echo "second run took $elapsed ms"
ls "$XDG_CACHE_HOME/ferix" | grep -q '^[0-9a-f]\{16\}$' || fail "cache: no entry under XDG_CACHE_HOME"

# A changed source is built again.
printf 'PRINT "CHANGED"\n' >"$work/src/hello.bas"
out=$(timeout 60 "$ferix" run --console ../src/hello.bas 2>&1 | without_note)
check "changed source: output" "CHANGED" "$(echo "$out" | head -1)"
check "changed source: built again" 2 "$(entries)"

# build leaves an executable; --console decides what kind.
timeout 60 "$ferix" build --console ../src/hello.bas -o "$work/hello-console" || fail "build --console"
out=$("$work/hello-console" a 2>&1)
check "built console program" $'CHANGED\n[a]\n'"$work" "$out"
timeout 60 "$ferix" build ../src/hello.bas -o "$work/hello-window" || fail "build (window)"
[ -x "$work/hello-window" ] || fail "build (window): no executable"
cmp -s "$work/hello-window" "$work/hello-console" && fail "window and console builds are the same"
check "builds: translated for each" 5 "$(translations)"

# The translator's errors come through with its exit code; nothing runs.
printf 'PRINT "X"\nFAIL 3\n' >"$work/src/bad.bas"
out=$(timeout 60 "$ferix" run --console ../src/bad.bas 2>&1); code=$?
check "translator error: message" "../src/bad.bas:2:7: error: the stand-in refuses this" "$out"
check "translator error: exit code" 3 "$code"
printf 'BROKEN\n' >"$work/src/broken.bas"
out=$(timeout 60 "$ferix" build ../src/broken.bas -o "$work/broken" 2>&1); code=$?
[ "$code" -ne 0 ] || fail "compile failure: exit code 0"
echo "$out" | grep -q 'ferix: compiling the translation of ../src/broken.bas failed' || fail "compile failure: message: $out"
[ -e "$work/broken" ] && fail "compile failure: an executable was left"

# File names go to the tools as they are, never through a shell.
odd="$work/src/a b;\$(touch PWNED)'q\".bas"
printf 'PRINT "ODD"\n' >"$odd"
out=$(timeout 60 "$ferix" run --console "$odd" '$(touch PWNED2)' 2>&1 | without_note)
check "odd name: output" 'ODD' "$(echo "$out" | head -1)"
check "odd name: argument" '[$(touch PWNED2)]' "$(echo "$out" | sed -n 2p)"
ls "$work"/src/PWNED* "$work"/elsewhere/PWNED* 2>/dev/null && fail "a file name reached a shell"

# Help and version on standard output, exit 0; help names every option
# the command line takes (each "--name" or "-x" the parser compares with).
out=$("$ferix" --help 2>"$work/err"); code=$?
check "--help: exit code" 0 "$code"
check "--help: nothing on stderr" "" "$(cat "$work/err")"
echo "$out" | grep -q '^usage: ferix run' || fail "--help: no usage line: $out"
check "-h is --help" "$out" "$("$ferix" -h)"
check "--help after the verb" "$out" "$("$ferix" run --help)"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
for option in $(grep -o 'a == "-[-a-z]*"' "$source_dir/compiler/ferix/ferix_command.cpp" | grep -o '"[^"]*"' | tr -d '"' | sort -u); do
    echo "$out" | grep -q -- "$option\b" || fail "--help does not list $option"
done
out=$("$ferix" --version); code=$?
check "--version: exit code" 0 "$code"
echo "$out" | grep -qx 'ferix [0-9]*\.[0-9]*\.[0-9]*' || fail "--version: $out"

# A folder or a file that is not a .bas program is refused, before any
# build; without a display, run suggests the console.
mkdir -p "$work/folder.bas"
printf 'PRINT 1\n' >"$work/src/notes.txt"
printf 'PRINT "UPPER"\n' >"$work/src/UPPER.BAS"
for refused in "$work/folder.bas" "$work/src/notes.txt" "$work/src"; do
    out=$(timeout 60 "$ferix" run --console "$refused" 2>&1); code=$?
    check "refused $refused: exit code" 2 "$code"
    echo "$out" | grep -q "not a BASIC program" || fail "refused $refused: message: $out"
done
before=$(translations)
out=$(timeout 60 "$ferix" run ../src/hello.bas 2>&1); code=$?
check "no display: exit code" 1 "$code"
echo "$out" | grep -q "ferix run --console ../src/hello.bas" || fail "no display: no suggestion of the console: $out"
check "no display: nothing translated" "$before" "$(translations)"
# A display that cannot be opened: the program itself says so, naming the
# .bas file and the console form, not its cached build.
DISPLAY=:9999 timeout 60 "$ferix" run ../src/hello.bas >"$work/out" 2>&1; code=$?
out=$(without_note <"$work/out")
check "unreachable display: exit code" 1 "$code"
echo "$out" | grep -q "ferix run --console /.*/src/hello.bas" || fail "unreachable display: no suggestion of the console: $out"
echo "$out" | grep -q "xvfb-run" && fail "unreachable display: suggests xvfb-run on a cached build: $out"
out=$(timeout 60 "$ferix" run --console ../src/UPPER.BAS 2>&1 | without_note)
check "a .BAS name in capitals" "UPPER" "$(echo "$out" | head -1)"

# The note of a long build: once, on stderr, naming the program; a cached
# run says nothing there. (The stand-in translator sleeps 1.5 s here.)
printf 'PRINT "SLOW"\n' >"$work/src/slow.bas"
STANDIN_SLEEP=1.5 timeout 60 "$ferix" run --console ../src/slow.bas >"$work/out" 2>"$work/err"
check "slow build: output" "SLOW" "$(head -1 "$work/out")"
check "slow build: the note" "ferix: compiling ../src/slow.bas ..." "$(cat "$work/err")"
timeout 60 "$ferix" run --console ../src/slow.bas >"$work/out" 2>"$work/err"
check "cached: no note" "" "$(cat "$work/err")"

# Usage errors.
"$ferix" >/dev/null 2>&1; check "no arguments" 2 "$?"
"$ferix" build ../src/hello.bas >/dev/null 2>&1; check "build without -o" 2 "$?"
"$ferix" run --fast ../src/hello.bas >/dev/null 2>&1; check "unknown option" 2 "$?"
"$ferix" run --console ../src/missing.bas >/dev/null 2>&1; check "missing source" 1 "$?"

# An installed prefix: bin/ferix finds include/ferix and lib beside it.
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/lib"
cp "$ferix" "$prefix/bin/"
cp "$build/libferix_runtime.a" "$build/libferix_platform.a" "$prefix/lib/"
(cd "$source_dir" && find runtime platform -name '*.h' | while read -r h; do
    mkdir -p "$prefix/include/ferix/$(dirname "$h")"; cp "$h" "$prefix/include/ferix/$h"; done)
printf 'PRINT "INSTALLED"\n' >"$work/src/installed.bas"
echo '#define FERIX_FROM_PREFIX 1' >>"$prefix/include/ferix/runtime/core/program.h"
out=$(cd "$work" && timeout 60 "$prefix/bin/ferix" run --console src/installed.bas 2>&1 | without_note)
check "installed: built against the prefix's headers" $'INSTALLED\nprefix' "$(echo "$out" | head -2)"

# With the real translator built beside ferix: a console program in a
# pipe, its INPUT refusing what its variable can't take.
if [ -x "$build/ferixc" ]; then
    unset FERIXC
    cat >"$work/src/sum.bas" <<'BAS'
PRINT "Sum of numbers; an empty line ends"
total = 0
DO
    LINE INPUT "Number: "; a$
    IF a$ = "" THEN EXIT DO
    total = total + VAL(a$)
LOOP
PRINT "Total:"; total
INPUT "Age"; age%
PRINT "Age"; age%
END
BAS
    out=$( (printf '3\n4.5\n\nold\n41\n' | timeout 120 "$ferix" run --console "$work/src/sum.bas" 2>&1; echo ".$?") | without_note)
    check "real translator: console program in a pipe" \
        $'Sum of numbers; an empty line ends\nNumber: \nNumber: \nNumber: \nTotal: 7.5 \nAge? \nAge 41 \n.0' "$out"

    # INKEY$ and SLEEP on standard input: SLEEP ends when bytes arrive
    # (SLEEP 5 here after about a second), INKEY$ takes them one at a time
    # without waiting, and once the input has ended SLEEP returns at once
    # and INKEY$ gives "" for ever.
    cat >"$work/src/keys.bas" <<'BAS'
SLEEP
a$ = INKEY$: b$ = INKEY$: c$ = INKEY$
PRINT a$; b$; "["; c$; "]"
SLEEP 5
PRINT "woke "; INKEY$
SLEEP
SLEEP
PRINT "["; INKEY$; INKEY$; "]"
BAS
    timeout 120 "$ferix" build --console "$work/src/keys.bas" -o "$work/keys" || fail "build keys.bas"
    start=$(date +%s%N)
    out=$( (printf 'ab'; sleep 1; printf 'c') | timeout 20 "$work/keys" 2>&1; echo ".$?")
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    check "console keys: a pipe" $'ab[]\nwoke c\n[]\n.0' "$out"
    [ "$elapsed" -lt 4500 ] || fail "console keys: SLEEP 5 was not ended by the byte that came ($elapsed ms)"
    printf 'hi' >"$work/keys.txt"
    cat >"$work/src/file_keys.bas" <<'BAS'
DO
    k$ = INKEY$
    IF k$ = "" THEN n = n + 1 ELSE PRINT k$; : n = 0
LOOP UNTIL n > 50
PRINT "|"; INKEY$; "|"
BAS
    out=$( (timeout 120 "$ferix" run --console "$work/src/file_keys.bas" <"$work/keys.txt" 2>&1; echo ".$?") | without_note)
    check "console keys: a file" $'hi||\n.0' "$out"

    # INPUT$ in a console program takes bytes of standard input, waiting.
    printf 'a$ = INPUT$(2)\nPRINT a$; "|"; INPUT$(1)\n' >"$work/src/chars.bas"
    out=$( ( (printf 'x'; sleep 1; printf 'yz') | timeout 120 "$ferix" run --console "$work/src/chars.bas" 2>&1; echo ".$?") | without_note)
    check "console INPUT\$: a pipe" $'xy|z\n.0' "$out"

    # An included file edited since the last build: built again, not
    # taken from the cache (its name is matched whatever its case).
    printf "'\$INCLUDE: 'Words.BI'\nPRINT WORD\$\n" >"$work/src/inc.bas"
    printf 'CONST WORD$ = "first"\n' >"$work/src/words.bi"
    out=$(timeout 120 "$ferix" run --console "$work/src/inc.bas" 2>&1 | without_note)
    check "include: output" "first" "$out"
    printf 'CONST WORD$ = "second"\n' >"$work/src/words.bi"
    out=$(timeout 120 "$ferix" run --console "$work/src/inc.bas" 2>&1 | without_note)
    check "include edited: built again" "second" "$out"
else
    echo "no ferixc in $build: the real translator was not tried"
fi

[ "$failures" -eq 0 ] && echo "ferix command: all passed"
exit $((failures > 0))
