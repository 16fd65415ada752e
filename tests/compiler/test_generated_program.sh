#!/usr/bin/env bash
# A generated program of realistic shape (tools/make_scaling_program.py:
# SUBs with loops, block IFs, SELECT CASE and string work; a main module of
# GOTO labels and GOSUBs, long enough to be cut into several parts), and a
# line-numbered one, each built by `ferix build` and run as a console
# program: what they print must be what the generator worked out itself.
set -u
BUILD=$1
TOOLS=$(dirname "$0")/../../tools
command -v python3 >/dev/null || { echo "needs python3 (Debian package python3)" >&2; exit 1; }
[ -x "$BUILD/ferix" ] || { echo "no $BUILD/ferix" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
status=0
for style in structured numbered; do
    option=()
    [ $style = numbered ] && option=(--numbered)
    python3 "$TOOLS/make_scaling_program.py" 1500 --seed 7 "${option[@]}" -o "$work/$style.bas" --expect "$work/$style.expected" || exit 1
    if ! "$BUILD/ferix" build --console "$work/$style.bas" -o "$work/$style" >"$work/$style.log" 2>&1; then
        echo "$style: ferix build failed:" >&2
        tail -20 "$work/$style.log" >&2
        status=1
        continue
    fi
    timeout 60 "$work/$style" </dev/null | sed 's/ *$//' >"$work/$style.out"
    code=${PIPESTATUS[0]}
    if [ "$code" != 0 ] || ! diff <(sed 's/ *$//' "$work/$style.expected") "$work/$style.out" >"$work/$style.diff"; then
        echo "$style: exit code $code; expected (<) and printed (>) differ:" >&2
        head -20 "$work/$style.diff" >&2
        status=1
    fi
done
[ $status = 0 ] && echo "generated programs built and ran right"
exit $status
