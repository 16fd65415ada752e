' A text program on a graphics screen: SCREEN 12, colours, and then only
' PRINT, as text adventures of the time did.
SCREEN 12
COLOR 10, 0
PRINT "On a graphics page", 42
COLOR 15
PRINT "Zones", "still", "work"
LOCATE 4, 8: PRINT "located"
PRINT USING "##.##"; 2.5
PRINT "The end."
