#!/usr/bin/env bash
# RUN, CHAIN and COMMON between two programs, under `ferix run` (the
# chained .bas is built like the first) and as built programs (`ferix
# build` builds the program a CHAIN names, beside the first): COMMON values
# of every type go over, a named COMMON does not, the current folder and
# COMMAND$ stay, files written before CHAIN are there, RUN clears the
# variables, RUN line starts at the line, RUN "name" hands no COMMON, a
# missing program is error 53, and no hand-over file is left behind.
set -u
BUILD=$(cd "$1" && pwd)
FERIX=$BUILD/ferix
[ -x "$FERIX" ] || { echo "no ferix in $BUILD" >&2; exit 1; }
work=$(mktemp -d /tmp/ferix-chain-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/tmp"
export TMPDIR=$work/tmp

cat > "$work/src/first.bas" <<'EOF'
' Hands COMMON values of every type to the second program with CHAIN;
' started again by RUN "FIRST" it finds none.
TYPE Spot
    x AS INTEGER
    label AS STRING * 4
END TYPE
COMMON SHARED n%, big&, ratio!, exact#, title$, code AS STRING * 3, place AS Spot, scores(), names$()
COMMON /mine/ hidden%
DIM scores(2 TO 4) AS INTEGER, names$(1)
OPEN "runs.txt" FOR APPEND AS #1: CLOSE #1
OPEN "runs.txt" FOR INPUT AS #1
IF NOT EOF(1) THEN INPUT #1, stage
CLOSE #1
IF stage = 3 THEN PRINT "first again"; n%: END
n% = -7: big& = 123456789: ratio! = 2.5: exact# = 1 / 7#: title$ = "QUEST"
code = "ABC": place.x = 12: place.label = "HOME"
scores(2) = 20: scores(3) = 30: scores(4) = 40
names$(0) = "ANN": names$(1) = "BOB"
hidden% = 5
OPEN "log.txt" FOR OUTPUT AS #1: PRINT #1, "written by first"
ON ERROR GOTO nothere
CHAIN "MISSING"
PRINT "first "; COMMAND$
MKDIR "inner": CHDIR "inner"
CHAIN "..\SECOND"
END
nothere:
PRINT "no program"; ERR
RESUME NEXT
EOF

cat > "$work/src/second.bas" <<'EOF'
' Takes the COMMON values, then RUNs itself twice and RUNs the first.
TYPE Spot
    x AS INTEGER
    label AS STRING * 4
END TYPE
COMMON SHARED n%, big&, ratio!, exact#, title$, code AS STRING * 3, place AS Spot, scores(), names$()
COMMON /mine/ hidden%
DIM scores(2 TO 4) AS INTEGER, names$(1)
OPEN "runs.txt" FOR APPEND AS #1: CLOSE #1
OPEN "runs.txt" FOR INPUT AS #1
IF NOT EOF(1) THEN INPUT #1, stage
CLOSE #1
IF stage = 0 THEN
    PRINT "second "; COMMAND$
    PRINT n%; big&; ratio!; exact#; title$
    PRINT code; place.x; place.label
    PRINT LBOUND(scores); UBOUND(scores); scores(3); names$(1)
    PRINT "hidden"; hidden%
    OPEN "..\log.txt" FOR INPUT AS #1: LINE INPUT #1, l$: CLOSE #1
    PRINT "log "; l$
    Show
    OPEN "runs.txt" FOR OUTPUT AS #1: PRINT #1, 1: CLOSE #1
    RUN
ELSEIF stage = 1 THEN
    PRINT "after RUN"; n%; "["; title$; "]"
    OPEN "runs.txt" FOR OUTPUT AS #1: PRINT #1, 2: CLOSE #1
    RUN 500
END IF
PRINT "not reached"
END
500 PRINT "at 500"; stage
OPEN "runs.txt" FOR OUTPUT AS #1: PRINT #1, 3: CLOSE #1
RUN "..\FIRST"

SUB Show
    PRINT "shared "; title$
END SUB
EOF

expected='no program 53
first a b
second a b
-7  123456789  2.5  .1428571428571428 QUEST
ABC 12 HOME
 2  4  30 BOB
hidden 0
log written by first
shared QUEST
after RUN 0 []
at 500 0
first again 0'

status=0
check() {  # what, output, exit code
    local actual
    actual=$(printf '%s\n' "$2" | sed 's/[[:space:]]*$//')
    if [ "$3" != 0 ] || [ "$actual" != "$expected" ]; then
        echo "$1: exit code $3; expected:" >&2
        printf '%s\n' "$expected" >&2
        echo "$1: written:" >&2
        printf '%s\n' "$actual" >&2
        echo "$1: on standard error:" >&2
        cat "$work/stderr" >&2
        status=1
    fi
    if [ -n "$(ls "$TMPDIR")" ]; then
        echo "$1: files left in the temporary folder: $(ls "$TMPDIR")" >&2
        status=1
    fi
}

# Under ferix run: the .bas files are translated and built as they come.
cp -r "$work/src" "$work/run"
output=$(cd "$work/run" && DISPLAY= timeout 280 "$FERIX" run --console first.bas a b </dev/null 2>"$work/stderr")
check "ferix run" "$output" $?

# Built: ferix build builds SECOND.BAS (second.bas) beside first.
cp -r "$work/src" "$work/built"
mkdir "$work/built/out"
(cd "$work/built" && timeout 280 "$FERIX" build --console first.bas -o out/first) || status=1
[ -x "$work/built/out/second" ] || { echo "ferix build did not build the program first CHAINs to" >&2; status=1; }
output=$(cd "$work/built/out" && DISPLAY= timeout 60 ./first a b </dev/null 2>"$work/stderr")
check "built" "$output" $?
exit $status
