#!/usr/bin/env bash
# How a program that makes sound ends (build/sound_program, a console
# program, under whichever sanitizer the build has): END lets background
# music play out, then closes the device; Ctrl+C, a hang-up or a kill
# ends it at once while a note sounds; with no device the program says so
# in one line and ends as before.
set -u
BUILD=$(cd "$1" && pwd)
program="$BUILD/sound_program"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$program" ] || fail "no $program"
[ -x "$BUILD/sound_notes" ] || fail "no $BUILD/sound_notes"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
unset DISPLAY
export SDL_AUDIODRIVER=disk

ms_now() { echo $(($(date +%s%N) / 1000000)); }

start=$(ms_now)
SDL_DISKAUDIOFILE="$WORK/tune.raw" timeout 30 "$program" tune </dev/null >"$WORK/out" 2>"$WORK/err"
code=$? took=$(($(ms_now) - start))
[ "$code" -eq 0 ] || fail "tune: exit code $code: $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = queued ] || fail "tune: printed '$(cat "$WORK/out")'"
heard=$("$BUILD/sound_notes" "$WORK/tune.raw" | wc -l)
[ "$heard" -eq 4 ] || fail "tune: $heard notes heard, not 4: END did not let the music play out"
[ "$took" -ge 200 ] || fail "tune: ended after $took ms, before its 235 ms of music"

for signal in INT HUP TERM; do
    SDL_DISKAUDIOFILE="$WORK/long.raw" timeout 30 "$program" long </dev/null >"$WORK/out" 2>"$WORK/err" &
    pid=$!
    for _ in $(seq 200); do [ -s "$WORK/out" ] && break; sleep 0.05; done
    [ -s "$WORK/out" ] || fail "long: never started: $(cat "$WORK/err")"
    sleep 0.3
    start=$(ms_now)
    kill -s "$signal" "$pid"
    wait "$pid"
    code=$? took=$(($(ms_now) - start))
    [ "$code" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit code $code: $(cat "$WORK/err")"
    [ "$took" -lt 3000 ] || fail "SIG$signal: took $took ms to end under a four-second note"
    grep -q "ERROR\|runtime error" "$WORK/err" && fail "SIG$signal: $(cat "$WORK/err")"
done

SDL_AUDIODRIVER=dummy timeout 30 "$program" tune </dev/null >"$WORK/out" 2>"$WORK/err"
[ $? -eq 0 ] || fail "no device: exit code $?"
[ "$(grep -c "No audio device" "$WORK/err")" -eq 1 ] || fail "no device: said '$(cat "$WORK/err")'"
# A sound card that is not there: ALSA's own complaints stay quiet, the
# one line is the program's.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 timeout 30 "$program" tune </dev/null >"$WORK/out" 2>"$WORK/err"
[ $? -eq 0 ] || fail "no card: exit code $?"
[ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q "^No audio device" "$WORK/err" || fail "no card: said '$(cat "$WORK/err")'"
echo "sound exits: passed"
