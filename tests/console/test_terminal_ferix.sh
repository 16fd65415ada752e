#!/bin/bash
# ferix run with the console options: --console in a pipe writes UTF-8
# where the locale asks for it and names the .bas file in an error line;
# --raw writes the code page bytes; --terminal takes a terminal's full
# screen (tmux). Argument 1 is the build folder.
source "$(dirname "$0")/terminal_lib.sh"
[ -x "$BUILD/ferix" ] || { echo "skipped: no ferix in $BUILD"; exit 77; }
export XDG_CACHE_HOME="$WORK/cache"
cat >"$WORK/boxes.bas" <<'BAS'
' A framed word, and an error when asked for one.
PRINT CHR$(201); CHR$(205); CHR$(187); " caf"; CHR$(130)
IF COMMAND$ = "fail" THEN ERROR 13
IF COMMAND$ = "wait" THEN DO: LOOP WHILE INKEY$ = ""
BAS

out=$(LANG=C.UTF-8 "$BUILD/ferix" run --console "$WORK/boxes.bas" 2>"$WORK/err")
[ "$out" = "╔═╗ café" ] || fail "--console: wrote $(printf %q "$out"); $(cat "$WORK/err")"
out=$(LANG=C.UTF-8 "$BUILD/ferix" run --raw "$WORK/boxes.bas" 2>"$WORK/err" | od -An -tx1 | tr -s ' \n' ' ')
[ "$out" = " c9 cd bb 20 63 61 66 82 0a " ] || fail "--raw: wrote $out; $(cat "$WORK/err")"
LANG=C.UTF-8 "$BUILD/ferix" run --console "$WORK/boxes.bas" fail >/dev/null 2>"$WORK/err"
code=$?
[ "$code" = 1 ] || fail "error: exit code $code"
grep -qx "boxes.bas:3: error 13: Type mismatch" "$WORK/err" || fail "error: said $(cat "$WORK/err")"

start_in_terminal 80 25 "$BUILD/ferix" run --terminal "$WORK/boxes.bas" wait
wait_for "╔═╗ café" && {
    keys Space
    wait_for "Press any key to continue" && keys Space
    check_exit "--terminal" 0
    check_terminal_restored "--terminal"
}
"$BUILD/ferix" --help 2>&1 | grep -q -- "--terminal" || fail "--help does not list --terminal"
"$BUILD/ferix" --help 2>&1 | grep -q -- "--raw" || fail "--help does not list --raw"
finish "ferix console options"
