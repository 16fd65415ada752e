#!/usr/bin/env bash
# A long program's translation comes in several files, compiled side by
# side. Here every program is cut as finely as it goes (each function in a
# file of its own, the main module in parts of a few statements), so that
# every call, jump, GOSUB, RESUME, DATA read, CONST, DEF FN, SHARED array,
# CLEAR and COMMON goes from one file to another; built with ferix as
# console programs they must print what the one-file translation prints:
# corpus programs their '> lines, a generated program its expected text,
# and the RUN/CHAIN/COMMON test its checks.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
CORPUS=$here/corpus
[ -x "$BUILD/ferix" ] && [ -x "$BUILD/ferixc" ] || { echo "no ferix or ferixc in $BUILD" >&2; exit 1; }
command -v python3 >/dev/null || { echo "needs python3 (Debian package python3)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
# ferix passes its own --file-size first; the last one counts.
printf '#!/bin/sh\nexec "%s" "$@" --file-size 1 --part-statements 6\n' "$BUILD/ferixc" >"$work/ferixc_split"
chmod +x "$work/ferixc_split"
export FERIXC=$work/ferixc_split
status=0

trimmed() { sed 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Builds $1.bas split, runs it, compares with the text in $2.
check() {
    local bas=$1 expected=$2 name files actual code
    name=$(basename "$bas" .bas)
    "$FERIXC" "$bas" -o "$work/$name.cpp" 2>/dev/null
    files=$(ls "$work/$name".*cpp 2>/dev/null | wc -l)
    if [ "$files" -lt 3 ]; then
        echo "$name: translated into $files files; the test needs it cut finer" >&2
        status=1
        return
    fi
    if ! "$BUILD/ferix" build --console "$bas" -o "$work/$name" >"$work/$name.build" 2>&1; then
        echo "$name: the split translation does not build:" >&2
        head -30 "$work/$name.build" >&2
        status=1
        return
    fi
    actual=$(cd "$work" && DISPLAY= timeout 60 "./$name" </dev/null 2>&1)
    code=$?
    actual=$(printf '%s\n' "$actual" | trimmed)
    if [ "$code" != 0 ] || [ "$actual" != "$(trimmed <"$expected")" ]; then
        echo "$name ($files files): exit code $code; written (>) against expected (<):" >&2
        diff <(trimmed <"$expected") <(printf '%s\n' "$actual") | head -20 >&2
        status=1
    else
        echo "$name: $files files, same output"
    fi
}

for name in procedures def_fn clear read_data errors resume jumps records; do
    sed -n "s/^'> \{0,1\}//p" "$CORPUS/$name.bas" >"$work/$name.expected"
    check "$CORPUS/$name.bas" "$work/$name.expected"
done
python3 "$here/../../tools/make_scaling_program.py" 200 -o "$work/generated.bas" --expect "$work/generated.expected"
check "$work/generated.bas" "$work/generated.expected"
python3 "$here/../../tools/make_scaling_program.py" 100 --numbered -o "$work/numbered.bas" --expect "$work/numbered.expected"
check "$work/numbered.bas" "$work/numbered.expected"

# COMMON and CHAIN between programs that are split too.
if ! bash "$here/test_chain_run.sh" "$BUILD" >"$work/chain.out" 2>&1; then
    echo "RUN, CHAIN and COMMON fail when split:" >&2
    tail -20 "$work/chain.out" >&2
    status=1
else
    echo "RUN, CHAIN and COMMON: the same when split"
fi
exit $status
