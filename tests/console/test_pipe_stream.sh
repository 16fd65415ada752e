#!/bin/bash
# Console programs in pipes: errors as one line on standard error with exit
# code 1, output that reaches the reader before every wait and while the
# program computes, a reader that goes away (SIGPIPE) ending the program
# with its files written, UTF-8 both ways and the raw bytes.
# Argument 1 is the build folder.
set -u
build=$1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() {  # name, expected, actual
    [ "$2" == "$3" ] || fail "$1"$'\n'"  expected: $(printf '%q' "$2")"$'\n'"  actual:   $(printf '%q' "$3")"
}
program() { echo "$build/console_program_$1"; }
for p in run_error divide log_and_print busy ask codes_in; do
    [ -x "$(program $p)" ] || { echo "no $(program $p)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY LC_ALL LC_CTYPE FERIX_RAW
export LANG=C.UTF-8

# An unhandled error: one line on standard error, exit code 1, what was
# printed before it kept, no question asked.
out=$(timeout 20 "$(program run_error)" </dev/null 2>"$work/err"); code=$?
check "error: output before it" "before the error" "$out"
check "error: exit code" 1 "$code"
check "error: the line" "run_error.bas:5: error 5: Illegal function call" "$(cat "$work/err")"

# A critical error ends at once, also with exit code 1.
out=$(timeout 20 "$(program divide)" </dev/null 2>"$work/err"); code=$?
check "critical: output" "dividing" "$out"
check "critical: exit code" 1 "$code"
check "critical: the line" "divide.bas:0: error 11: Division by zero" "$(cat "$work/err")"

# The reader goes away: the program ends as by SIGPIPE, after the exit
# sequence closed its file, whose lines are whole and in order.
export CONSOLE_LOG="$work/log.txt"
# (Not under timeout, which hides how its command ended; CTest's limit
# stands guard.)
"$(program log_and_print)" </dev/null | head -1 >"$work/first"
status=("${PIPESTATUS[@]}")
check "sigpipe: first line" "line 1 " "$(cat "$work/first")"
check "sigpipe: ended by SIGPIPE" 141 "${status[0]}"
lines=$(wc -l <"$work/log.txt")
[ "$lines" -ge 2 ] || fail "sigpipe: the log has $lines lines"
expected_log=$( { echo start; for ((i = 1; i < lines; i++)); do echo "line $i "; done; } | sed 's/$/\r/')
check "sigpipe: the log whole" "$expected_log" "$(cat "$work/log.txt")"

# Output gathered in a pipe reaches it within a fraction of a second even
# while the program computes without waiting.
start=$(date +%s%N)
{ read -r -t 1 line; echo "$line" >"$work/first"; date +%s%N >"$work/when"; cat >/dev/null; } \
    < <(timeout 20 "$(program busy)" </dev/null)
check "busy: first line read" "ready" "$(cat "$work/first")"
elapsed=$(( ($(cat "$work/when") - start) / 1000000 ))
[ "$elapsed" -lt 900 ] || fail "busy: the first line took $elapsed ms"

# An interactive pipe never stalls: each prompt is there before the answer
# is written, and the answer comes only after the prompt.
coproc ASK { timeout 20 "$(program ask)" 2>&1; }
exec 7>"/dev/fd/${ASK[1]}" 8<"/dev/fd/${ASK[0]}"
expect_text() {  # text: reads until it has appeared, within 3 seconds
    local got="" char
    while IFS= read -r -d '' -n 1 -t 3 char <&8; do
        got+="$char"
        [[ "$got" == *"$1"* ]] && return 0
    done
    fail "interactive: no \"$1\" (got $(printf '%q' "$got"))"
    return 1
}
expect_text "Your name? " && echo "Åsa" >&7
expect_text "Hello, Åsa" && expect_text "A line: " && echo "a, \"b\" ═" >&7
expect_text "[a, \"b\" ═]" && printf 'é' >&7
expect_text "key 130"
exec 7>&- 8<&-
wait "$ASK_PID" 2>/dev/null

# Every code's character in UTF-8 reads back as the code; the raw bytes
# when FERIX_RAW=1 asks for them.
# The model: the C library's code page 437 (iconv), with the pictures of
# codes 1 to 31 and 127 that a PC screen shows there.
pictures=(263A 263B 2665 2666 2663 2660 2022 25D8 25CB 25D9 2642 2640 266A 266B 263C 25BA
          25C4 2195 203C 00B6 00A7 25AC 21A8 2191 2193 2192 2190 221F 2194 25B2 25BC)
utf8_all=$(for p in "${pictures[@]}"; do printf "\\u$p"; done
           printf '%b' "$(printf '\\x%02x' $(seq 32 126))" | iconv -f CP437 -t UTF-8
           printf '\u2302'
           printf '%b' "$(printf '\\x%02x' $(seq 128 255))" | iconv -f CP437 -t UTF-8)
expected_codes=$(for i in $(seq 1 255); do printf ' %d ' "$i"; done)
# (Lines end where the next number would pass column 80.)
out=$(printf '%s' "$utf8_all" | timeout 20 "$(program codes_in)" | tr -d '\n')
check "utf-8 in: every code" "$expected_codes" "$out"
out=$(printf '%b' "$(printf '\\x%02x' $(seq 1 255))" | FERIX_RAW=1 timeout 20 "$(program codes_in)" | tr -d '\n')
check "raw in: every byte" "$expected_codes" "$out"

[ "$failures" -eq 0 ] && echo "console pipes: all passed"
exit $((failures > 0))
