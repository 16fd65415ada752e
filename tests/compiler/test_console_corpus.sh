#!/usr/bin/env bash
# The corpus programs built as console programs (build/console_corpus_*):
# each runs in a pipe with no input and no display, ends by itself with exit
# code 0, and writes the lines its '> comments show on the screen.
set -u
BUILD=$1
CORPUS=$(dirname "$0")/corpus
status=0 count=0
for program in "$BUILD"/console_corpus_*; do
    [ -x "$program" ] || continue
    name=${program##*/console_corpus_}
    name=${name%_in_parts}  # translated in small parts: the same expectations
    count=$((count + 1))
    actual=$(DISPLAY= timeout 60 "$program" </dev/null 2>&1)
    code=$?
    # Trailing blanks and blank lines at the end do not show on a screen.
    actual=$(printf '%s\n' "$actual" | sed 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
    expected=$(sed -n "s/^'> \{0,1\}//p" "$CORPUS/$name.bas" | sed 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
    if [ "$code" != 0 ] || [ "$actual" != "$expected" ]; then
        echo "$name: exit code $code; expected:" >&2
        printf '%s\n' "$expected" >&2
        echo "$name: written:" >&2
        printf '%s\n' "$actual" >&2
        status=1
    fi
done
[ "$count" -gt 0 ] || { echo "no console corpus programs in $BUILD" >&2; exit 1; }
echo "$count console programs checked"
exit $status
