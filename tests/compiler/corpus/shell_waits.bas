' SHELL waits for its command unless NOWAIT is given: just after a NOWAIT
' start the file its command makes a moment later is not there yet; after
' a waiting SHELL, shown or hidden, statement or function, the file the
' command made is there.
ON ERROR GOTO missing
q$ = CHR$(34)
SHELL "sh -c " + q$ + "sleep 1; echo late > late.txt" + q$, NOWAIT
name$ = "late.txt": GOSUB check
SHELL "sh -c " + q$ + "echo shown > shown.txt" + q$
name$ = "shown.txt": GOSUB check
SHELL "sh -c " + q$ + "echo hidden > hidden.txt" + q$, HIDE
name$ = "hidden.txt": GOSUB check
code& = SHELL("sh -c " + q$ + "echo function > function.txt; exit 5" + q$, HIDE)
name$ = "function.txt": GOSUB check
PRINT "code"; code&
END

check:
found = -1
OPEN name$ FOR INPUT AS #1
IF found THEN LINE INPUT #1, a$: CLOSE #1 ELSE a$ = "-"
PRINT name$; found; " "; a$
RETURN

missing:
found = 0
RESUME NEXT
'> late.txt 0  -
'> shown.txt-1  shown
'> hidden.txt-1  hidden
'> function.txt-1  function
'> code 5
