' Names as DOS programs write them: drive C is the program's folder, and
' files and folders that exist are found whatever their capitals, while
' new ones are made as written. STICK and STRIG with no joystick are 0.
ON ERROR GOTO missing
MKDIR "game"
OPEN "game\scores.dat" FOR OUTPUT AS #1: PRINT #1, "ANN 100": CLOSE #1
OPEN "C:\GAME\SCORES.DAT" FOR INPUT AS #1: LINE INPUT #1, a$: CLOSE #1
PRINT "read "; a$
OPEN "C:\ACCESS1.DAT" FOR OUTPUT AS #2: PRINT #2, "FIRST": CLOSE #2
CHDIR "C:\Game"
OPEN "\access1.dat" FOR APPEND AS #2: PRINT #2, "SECOND": CLOSE #2
OPEN "C:..\ACCESS1.DAT" FOR INPUT AS #1
DO WHILE NOT EOF(1): LINE INPUT #1, b$: PRINT "line "; b$: LOOP
CLOSE #1
KILL "C:\GAME\*.DAT"
OPEN "SCORES.DAT" FOR INPUT AS #1
PRINT "sticks"; STICK(0); STICK(1); STRIG(0); STRIG(1)
END
missing:
PRINT "error"; ERR
RESUME NEXT
'> read ANN 100
'> line FIRST
'> line SECOND
'> error 53
'> sticks 0  0  0  0
