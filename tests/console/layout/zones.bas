' Print zones, separators and numbers, as a price list of the 1990s might
' print them. Every line stays within 80 columns.
PRINT "Item", "Qty", "Price", "Total"
PRINT "Bolts"; 12; "pcs"; -3; 2.5
PRINT 1, -2, 3.5, -4.25, 1E+20
PRINT 1; 2; 3; -4
PRINT "carried",
PRINT "over"
PRINT , "an empty zone first"
PRINT "12345678901234", "after a full zone"
PRINT "1234567890123", "after 13"
PRINT 1, 2, 3, 4, 5, 6, 7
PRINT STRING$(57, "-"), "z"
PRINT STRING$(66, "="), "late"
PRINT STRING$(70, "="); "fits not"
PRINT STRING$(80, "*")
PRINT STRING$(80, "#");
PRINT "after a full row"
PRINT STRING$(79, "+"); "ab"
PRINT 12345678, 1.5#, 2.25!, -0, 1 / 3
PRINT "a"; : PRINT "b", : PRINT "c"
PRINT
PRINT "last"
