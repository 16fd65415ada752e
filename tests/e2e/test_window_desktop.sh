#!/usr/bin/env bash
# What the desktop sees of the window: its class is the program's name
# and it has an icon; and Shift+Insert types the clipboard's text into
# the program (code page 437 where it has the character, "?" where not),
# a line longer than the keyboard buffer included, into LINE INPUT.
# label: window
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/window_lib.sh"
command -v xclip >/dev/null || fail "xclip is missing (Debian package xclip)"
command -v xprop >/dev/null || fail "xprop is missing (Debian package x11-utils)"
xvfb_start
start_window_program line

class=$(xprop -id "$WINDOW_ID" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "window_program", "Window_program"' ] || fail "class: $class"
icon=$(xprop -id "$WINDOW_ID" _NET_WM_ICON | head -c 200)
case "$icon" in "_NET_WM_ICON(CARDINAL) = "*"Icon (32 x 32)"*) ;; *) fail "icon: $icon" ;; esac

# Each row: the clipboard's text (printf format; its line end is Enter),
# and the line the program reads, as bytes.
lines=0
while IFS='|' read -r text bytes; do
    printf "$text" | xclip -selection clipboard
    xdotool windowfocus "$WINDOW_ID"
    xdotool key shift+Insert
    lines=$((lines + 1))
    for _ in $(seq 100); do [ "$(grep -c '^line' "$OUT")" -ge $lines ] && break; sleep 0.05; done
    got=$(grep '^line' "$OUT" | sed -n "${lines}p")
    [ "$got" = "line $bytes" ] || fail "pasted '$text': '$got', not 'line $bytes'"
done <<'CASES'
Zo\303\253 caf\303\251 \342\202\254\n|90 111 137 32 99 97 102 130 32 63
a long line, longer than fifteen keys: 0123456789\r\n|97 32 108 111 110 103 32 108 105 110 101 44 32 108 111 110 103 101 114 32 116 104 97 110 32 102 105 102 116 101 101 110 32 107 101 121 115 58 32 48 49 50 51 52 53 54 55 56 57
tab\there\n|116 97 98 32 32 32 32 32 104 101 114 101
CASES
[ "$(grep -c '^line' "$OUT")" -eq $lines ] || fail "a line end pasted twice: $(grep '^line' "$OUT")"
grep -q '^key' "$OUT" && fail "Shift+Insert reached the program"
echo ok
