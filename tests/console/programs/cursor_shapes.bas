' The cursor hidden by LOCATE, then shown again elsewhere as a line and
' as a block, each step after a key.
CLS
LOCATE 5, 10, 0: PRINT "hidden";
DO: LOOP UNTIL INKEY$ <> ""
LOCATE 12, 30, 1, 6, 7: PRINT "a line";
DO: LOOP UNTIL INKEY$ <> ""
LOCATE 20, 2, 1, 0, 7: PRINT "a block";
DO: LOOP UNTIL INKEY$ <> ""
END
