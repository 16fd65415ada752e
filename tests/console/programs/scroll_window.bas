' Scrolling inside VIEW PRINT: a fixed header and footer, numbered lines
' that scroll between them.
CLS
PRINT "HEADER LINE"
LOCATE 10, 1: PRINT "FOOTER LINE";
VIEW PRINT 3 TO 8
FOR i = 1 TO 15
  PRINT "scrolled line"; i
NEXT
DO: LOOP UNTIL INKEY$ <> ""
END
