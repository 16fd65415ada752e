' WIDTH #: a file's own line width. An item that would run past it starts
' a new line, a longer one is broken at the width, a comma's zone that no
' longer fits ends the line, TAB and SPC count modulo the width, and 255
' (the width after OPEN) breaks nothing.
ON ERROR GOTO Trap
OPEN "width.txt" FOR OUTPUT AS #1
WIDTH #1, 10
PRINT #1, "ABCDEFGHIJKLMNOPQRSTUVWXY"
PRINT #1, "0123456789"
PRINT #1, 12; 345; 6789
PRINT #1, "ABCDEF"; "GHIJK"
PRINT #1, TAB(14); "T"
PRINT #1, "XY"; SPC(29); "Z"
w% = 20
WIDTH #1, w%
PRINT #1, "AB", "CD", "EF"
WIDTH #1, 0
WIDTH #1, 256
PRINT #1, "abcdefghijklmnopqrstuvwxy"
WIDTH #1, 255
PRINT #1, "ABCDEFGHIJKLMNOPQRSTUVWXY"
CLOSE #1
WIDTH #1, 40
OPEN "width.txt" FOR APPEND AS #1
PRINT #1, STRING$(30, "=")
CLOSE #1
OPEN "width.txt" FOR INPUT AS #1
DO UNTIL EOF(1)
    LINE INPUT #1, l$
    PRINT "["; l$; "]"
LOOP
CLOSE #1
KILL "width.txt"
END

Trap:
PRINT "error"; ERR
RESUME NEXT

'> error 5
'> error 5
'> error 52
'> [ABCDEFGHIJ]
'> [KLMNOPQRST]
'> [UVWXY]
'> [0123456789]
'> [ 12  345 ]
'> [ 6789 ]
'> [ABCDEF]
'> [GHIJK]
'> [   T]
'> [XY        ]
'> [ Z]
'> [AB            CD]
'> [EF]
'> [abcdefghijklmnopqrst]
'> [uvwxy]
'> [ABCDEFGHIJKLMNOPQRSTUVWXY]
'> [==============================]
