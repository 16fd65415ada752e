' WIDTH of the screen: each change clears it and puts the cursor home; a
' line longer than 40 columns wraps on a 40-column screen.
WIDTH 40
PRINT STRING$(45, "x")
r40 = CSRLIN
WIDTH 80, 43
LOCATE 43, 1: r43 = CSRLIN
WIDTH , 25
PRINT "wrapped to row"; r40; "last row"; r43; "now"; CSRLIN
'> wrapped to row 3 last row 43 now 1
