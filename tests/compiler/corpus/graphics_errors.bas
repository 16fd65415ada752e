' Errors of the graphics statements, trapped: error 5 for graphics on the
' text screen and for every argument the statements refuse, error 6 for a
' DRAW string that calls itself without end, error 9 for a bad element.
ON ERROR GOTO trap
PSET (1, 1)
LINE (0, 0)-(1, 1)
CIRCLE (1, 1), 1
PAINT (1, 1)
DRAW "R1"
x = POINT(1, 1)
text$ = codes$
codes$ = ""
SCREEN 12
VIEW (0, 0)-(640, 10)
VIEW SCREEN
VIEW , 3
WINDOW (0, 0)-(0, 10)
WINDOW SCREEN
y = POINT(4)
CIRCLE (1, 1), 1, 15, 0, 7
PAINT (1, 1), 2, 3, 4
PALETTE 1, 64
args$ = codes$
codes$ = ""
DRAW "C3.5"
DRAW "S-1"
DRAW "M10"
DRAW "Q"
DRAW "TB"
s$ = "R1X" + VARPTR$(s$)
DRAW s$
draws$ = codes$
codes$ = ""
DIM blk(1 TO 42) AS INTEGER
DIM small(1 TO 41) AS INTEGER
GET (0, 0)-(9, 9), blk
GET (0, 0)-(9, 9), small
PUT (635, 0), blk
PUT (630, 0), blk
GET (0, 0)-(9, 9), blk(43)
blocks$ = codes$
SCREEN 0
PRINT "text screen"; text$
PRINT "arguments"; args$
PRINT "draw"; draws$
PRINT "blocks"; blocks$
END

trap:
codes$ = codes$ + STR$(ERR)
RESUME NEXT
'> text screen 5 5 5 5 5 5
'> arguments 5 5 5 5 5 5 5 5 5
'> draw 5 5 5 5 5 6
'> blocks 5 5 9
