#!/usr/bin/env bash
# Without a display the game says that it needs one, and how to get one,
# and ends at once with exit code 1.
set -u
BUILD=$1
ERR=$(mktemp)
trap 'rm -f "$ERR"' EXIT
for display in "" ":9999"; do
    start=$(date +%s%N)
    DISPLAY=$display timeout 10 "$BUILD/feastmoor" 2>"$ERR" >/dev/null
    code=$?
    elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    [ "$code" -eq 1 ] || { echo "DISPLAY='$display': exit code $code"; exit 1; }
    [ "$elapsed_ms" -lt 5000 ] || { echo "DISPLAY='$display': took $elapsed_ms ms"; exit 1; }
    grep -q "needs an X display" "$ERR" || { echo "no message: $(cat "$ERR")"; exit 1; }
    grep -q "xvfb-run" "$ERR" || { echo "no way to get a display: $(cat "$ERR")"; exit 1; }
done
