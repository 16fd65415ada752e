#!/usr/bin/env bash
# examples/music_box.bas under ferix run, with SDL's disk driver standing
# in for the sound card: the window follows the tune to its end, and the
# samples hold every note of the eight phrases in order, at its pitch and
# length; phrases 2 to 8 were queued by the program's ON PLAY handler.
# A second run is stopped by a key halfway: the music stops with it.
set -u
BUILD=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/window_lib.sh"
source "$here/example_lib.sh"
example_setup
[ -x "$BUILD/sound_notes" ] || fail "no $BUILD/sound_notes"
export SDL_AUDIODRIVER=disk

finish() {
    wait_row 25 "Press any key to continue"
    send_keys space
    wait_exit "$APP_PID" 10 || fail "the music box did not end"
    APP_PID=
    [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE: $(cat "$OUT")"
}

export SDL_DISKAUDIOFILE="$WORK/tune.raw"
start_example music_box 255
wait_row 1 "Ferix music box" 60
wait_row 2 "Lantern Waltz at 255 beats a minute" 5
wait_row 8 "The tune is over." 30
wait_row 4 "Phrase 8 of 8, notes queued: 0" 2
finish

# The tune's notes by number (12 x octave + semitone + 1), phrase by
# phrase, and the length of each in eighths at 255 beats a minute.
notes=(39 43 46 51 46  48 51 48 46 43  44 48 51 43 46 51 43  41 43 44 46
       39 43 46 51 53  55 53 51 50 46  44 48 51 50 46  39 34 39)
eighths=(1 1 1 2 1  1 1 1 2 1  1 1 1 .5 .5 1 1  2 .5 .5 3
         1 1 1 2 1  2 .5 .5 2 1  1 1 1 2 1  2 1 3)
"$BUILD/sound_notes" "$WORK/tune.raw" >"$WORK/heard"
[ "$(wc -l <"$WORK/heard")" -eq ${#notes[@]} ] ||
    { cat "$WORK/heard" >&2; fail "heard $(wc -l <"$WORK/heard") notes, not ${#notes[@]}"; }
i=0
while read -r start length frequency; do
    awk -v n="${notes[i]}" -v e="${eighths[i]}" -v f="$frequency" -v l="$length" 'BEGIN {
        want = 440 * 2 ^ ((n - 46) / 12); ms = e * 30000 / 255 * 7 / 8
        exit !(f > want * 0.995 && f < want * 1.005 && l > ms - 0.5 && l < ms + 0.5) }' ||
        fail "note $((i + 1)) at ${start} ms: $frequency Hz for $length ms, not note ${notes[i]} for ${eighths[i]} eighths"
    i=$((i + 1))
done <"$WORK/heard"

# Stopped by a key: SOUND 37, 0 drops what was queued.
export SDL_DISKAUDIOFILE="$WORK/stopped.raw"
start_example music_box 120
wait_row 4 "Phrase 2 of 8" 30
send_keys space
wait_row 8 "Stopped." 5
finish
heard=$("$BUILD/sound_notes" "$WORK/stopped.raw" | wc -l)
[ "$heard" -lt 15 ] || fail "$heard notes heard after the key stopped the music"
echo "music box: passed"
