' TAB moves to a column of the line (of the next line when the cursor is
' past it; modulo the width); SPC prints blanks; either at the end keeps
' the line. In PRINT # they count the file's column.
PRINT "a"; TAB(6); "b"; SPC(3); "c"
PRINT "abcdefgh"; TAB(4); "x"
PRINT TAB(0); "one"; TAB(85); "five"
PRINT "x"; TAB(10);
PRINT "y"
PRINT SPC(82); "z"
OPEN "tabs.txt" FOR OUTPUT AS #1
PRINT #1, "ab"; TAB(6); "c"; SPC(2); "d"
PRINT #1, "abcdef"; TAB(3); "g"
PRINT #1, "h"; TAB(5);
PRINT #1, "i"
CLOSE #1
OPEN "tabs.txt" FOR INPUT AS #1
DO WHILE NOT EOF(1)
    LINE INPUT #1, l$
    PRINT "["; l$; "]"
LOOP
CLOSE #1
'> a    b   c
'> abcdefgh
'>    x
'> one five
'> x        y
'>   z
'> [ab   c  d]
'> [abcdef]
'> [  g]
'> [h   i]
