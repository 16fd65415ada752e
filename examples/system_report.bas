' System report: the date and time, a look at the environment, and what
' a few shell commands answer, on one screen.
'
'     ferix run system_report.bas
'
' Set REPORT_NOTE before the run to see it in the report:
'
'     REPORT_NOTE="hello" ferix run system_report.bas

DEFINT A-Z
DECLARE SUB heading (row, title$)
DECLARE SUB entry (row, label$, value$)

CONST VALUECOLUMN = 28, VALUEWIDTH = 51
q$ = CHR$(34)

CLS
COLOR 15, 1
LOCATE 1, 1: PRINT SPACE$(80);
LOCATE 1, 3: PRINT "SYSTEM REPORT";
LOCATE 1, 60: PRINT "taken at "; TIME$;
COLOR 7, 0

' ---- The clock, as DATE$ and TIME$ give it.
heading 3, "Date and time"
entry 4, "DATE$ (month-day-year)", DATE$
entry 5, "TIME$", TIME$

' ---- The environment: a few variables by name, then every entry
' counted by walking ENVIRON$(1), ENVIRON$(2), ... up to the first empty
' one.
heading 7, "Environment"
row = 8
FOR i = 1 TO 5
    READ name$
    value$ = ENVIRON$(name$)
    IF value$ = "" THEN value$ = "(not set)"
    entry row, name$, value$
    row = row + 1
NEXT
DATA USER, HOME, SHELL, LANG, REPORT_NOTE
count = 0
longest$ = ""
DO
    e$ = ENVIRON$(count + 1)
    IF e$ = "" THEN EXIT DO
    count = count + 1
    IF LEN(e$) > LEN(longest$) THEN longest$ = e$
LOOP
entry row, "Entries", LTRIM$(STR$(count))
equals = INSTR(longest$, "=")
IF equals THEN longest$ = LEFT$(longest$, equals - 1)
entry row + 1, "Longest entry", longest$

' ---- SHELL as a function waits and gives the command's exit code; a
' command the system can't start as a program goes to the shell.
heading 16, "Shell commands"
entry 17, "SHELL(" + q$ + "true" + q$ + ")", "exit code" + STR$(SHELL("true"))
entry 18, "SHELL(" + q$ + "false" + q$ + ")", "exit code" + STR$(SHELL("false"))
entry 19, "SHELL(" + q$ + "exit 7" + q$ + ", HIDE)", "exit code" + STR$(SHELL("exit 7", HIDE))

' A command whose output goes to a file, read back line by line. The
' program's folder may be read-only, so the file goes to the temporary
' folder under a name of its own.
folder$ = ENVIRON$("TMPDIR")
IF folder$ = "" THEN folder$ = "/tmp"
file$ = folder$ + "/ferix-report-" + LTRIM$(STR$(INT(TIMER * 100))) + ".txt"
SHELL "sh -c " + q$ + "uname -srm > " + file$ + "; nproc >> " + file$ + q$
OPEN file$ FOR INPUT AS #1
FOR row = 20 TO 21
    IF EOF(1) THEN EXIT FOR
    READ label$
    LINE INPUT #1, answer$
    entry row, label$, answer$
NEXT
DATA "uname -srm", "nproc (processors)"
CLOSE #1
KILL file$
END

SUB heading (row, title$)
    COLOR 14, 0
    LOCATE row, 2: PRINT title$;
    COLOR 8, 0
    PRINT " "; STRING$(76 - LEN(title$), 196);
    COLOR 7, 0
END SUB

' A label and its value, the value cut to the room it has.
SUB entry (row, label$, value$)
    LOCATE row, 4: PRINT label$;
    COLOR 15, 0
    LOCATE row, VALUECOLUMN: PRINT LEFT$(value$, VALUEWIDTH);
    COLOR 7, 0
END SUB
