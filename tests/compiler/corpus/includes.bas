' '$INCLUDE inserts a file where it stands, found whatever the case of its
' name, and the files it includes; '$DYNAMIC makes the arrays after it
' dynamic, '$STATIC static again.
'$INCLUDE: 'Include/SHAPES.bi'
REM $INCLUDE: 'include/colours.bi'
'$DYNAMIC
DIM dyn(5)
'$STATIC
DIM fixed(5)
fixed(2) = 7
ERASE dyn, fixed
PRINT UBOUND(fixed); fixed(2)
ON ERROR GOTO gone
PRINT UBOUND(dyn)
PRINT Area(3, 4); RED; BLUE; Perimeter(2, 5)
END
gone:
PRINT "error"; ERR
RESUME NEXT
'>  5  0
'> error 9
'>  12  4  1  14
