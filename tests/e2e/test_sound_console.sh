#!/usr/bin/env bash
# Sound in a console program built by ferix: a program that makes no sound
# never opens the audio device; background music plays out before the
# program's END lets the process go; with no device the music keeps its
# time and standard error says so once; a malformed PLAY string is error 5
# and plays what came before the bad command.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
[ -x "$BUILD/sound_notes" ] || fail "no $BUILD/sound_notes"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CACHE_HOME="$WORK/.cache"
unset DISPLAY
"$BUILD/ferix" build --console "$here/sound_console.bas" -o "$WORK/sound_console" >"$WORK/build.log" 2>&1 ||
    fail "ferix build: $(cat "$WORK/build.log")"

run() {  # driver, word: output in $WORK/out and err, exit code in CODE, time in MS
    local start=$(date +%s%N)
    SDL_AUDIODRIVER=$1 SDL_DISKAUDIOFILE="$WORK/$2.raw" timeout 20 "$WORK/sound_console" "$2" \
        </dev/null >"$WORK/out" 2>"$WORK/err"
    CODE=$?
    MS=$((($(date +%s%N) - start) / 1000000))
}
notes() { "$BUILD/sound_notes" "$WORK/$1.raw" | wc -l; }

run disk quiet
[ "$CODE" -eq 0 ] || fail "quiet: exit code $CODE: $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = "no music queued: 0 " ] || fail "quiet: printed '$(cat "$WORK/out")'"
[ -e "$WORK/quiet.raw" ] && fail "quiet: the audio device was opened"
[ -s "$WORK/err" ] && fail "quiet: said '$(cat "$WORK/err")'"

# Four sixteenths at 255 beats a minute: 235 ms of music after "queued".
run disk tune
[ "$CODE" -eq 0 ] || fail "tune: exit code $CODE: $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = "queued 4 " ] || fail "tune: printed '$(cat "$WORK/out")'"
[ "$(notes tune)" -eq 4 ] || fail "tune: $(notes tune) notes heard, not 4"

run dummy tune
[ "$CODE" -eq 0 ] || fail "no device: exit code $CODE"
[ "$(grep -c "No audio device" "$WORK/err")" -eq 1 ] || fail "no device: told '$(cat "$WORK/err")'"
[ "$MS" -ge 200 ] || fail "no device: the music's 235 ms took $MS ms"

# ON ERROR takes the error; END then lets what came before play out.
run disk bad
[ "$CODE" -eq 0 ] || fail "bad: exit code $CODE: $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = "$(printf 'error 5 \nafter the bad string')" ] || fail "bad: printed '$(cat "$WORK/out")'"
[ "$(notes bad)" -eq 2 ] || fail "bad: $(notes bad) notes heard, not the 2 before the bad command"

run disk unhandled
[ "$CODE" -ne 0 ] || fail "unhandled: exit code 0"
grep -q "Illegal function call" "$WORK/err" || fail "unhandled: said '$(cat "$WORK/err")'"
grep -q "not reached" "$WORK/out" && fail "unhandled: went on after the error"
echo "sound console: passed"
