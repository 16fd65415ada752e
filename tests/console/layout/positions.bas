' A report laid out with LOCATE and COLOR on rows further down, and the
' positions POS and CSRLIN report on the way.
CLS
COLOR 14, 1
PRINT "Report";
PRINT POS(0)
PRINT CSRLIN
LOCATE 5, 10: PRINT "at row 5, column 10"
LOCATE , 20: PRINT "column 20"
LOCATE 8: PRINT "row 8"
COLOR 7, 0
PRINT "Name"; : LOCATE , 30: PRINT "Score"
PRINT "Zed"; : LOCATE , 30: PRINT 12
PRINT CSRLIN; POS(0)
LOCATE 14, 5: PRINT "row"; CSRLIN; "column"; POS(0)
VIEW PRINT 1 TO 20
LOCATE 17, 1
PRINT "inside the window"
