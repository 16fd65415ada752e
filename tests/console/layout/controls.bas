' Control codes inside printed text: tab stops, line ends, and the
' pictures of the low codes.
PRINT "a"; CHR$(9); "b"
PRINT "12345678"; CHR$(9); "c"
PRINT "1234567"; CHR$(9); "d"
PRINT "line1"; CHR$(13); "line2"
PRINT "x"; CHR$(10); "y"
PRINT CHR$(1); CHR$(2); CHR$(3); CHR$(4); CHR$(5); CHR$(6); CHR$(14); CHR$(15)
PRINT CHR$(176); CHR$(219); CHR$(201); CHR$(205); CHR$(187); CHR$(130); CHR$(225)
PRINT "cursor"; CHR$(28); "right"
PRINT "tab at the end"; CHR$(9)
PRINT "end"
