' COLOR and LOCATE on a text screen: a title bar and a coloured table.
CLS
COLOR 15, 1
LOCATE 1, 1: PRINT SPACE$(80);
LOCATE 1, 30: PRINT "COLOUR TABLE";
COLOR 14, 0
LOCATE 5, 10: PRINT "yellow on black"
COLOR 4, 7
LOCATE 7, 20: PRINT "red on white"
COLOR 28, 0
LOCATE 9, 5: PRINT "blinking"
COLOR 7, 0
LOCATE 12, 1: PRINT "box: "; CHR$(201); CHR$(205); CHR$(187)
LOCATE 20, 40
DO: LOOP UNTIL INKEY$ <> ""
END
