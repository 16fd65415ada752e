' DATE$ and TIME$ as statements change nothing, whatever they are given;
' ENVIRON$(0) is error 5; ENVIRON$(n) walks the entries up to an empty
' one, and an ENVIRON that adds a variable adds an entry.
ON ERROR GOTO trouble
d$ = DATE$
DATE$ = "01-01-1999"
DATE$ = "not a date"
TIME$ = ""
PRINT DATE$ = d$; LEN(TIME$)
e$ = ENVIRON$(0)
PRINT INSTR(ENVIRON$(1), "=") > 1
GOSUB count
before = entries
ENVIRON "FERIX_CORPUS_ADDED=1"
GOSUB count
PRINT entries - before; ENVIRON$("FERIX_CORPUS_ADDED")
ENVIRON "FERIX_CORPUS_ADDED=22"
GOSUB count
PRINT entries - before; ENVIRON$("FERIX_CORPUS_ADDED")
END

count:
entries = 0
DO WHILE ENVIRON$(entries + 1) <> ""
    entries = entries + 1
LOOP
RETURN

trouble:
PRINT "error"; ERR
RESUME NEXT
'> -1  8
'> error 5
'> -1
'>  1 1
'>  1 22
