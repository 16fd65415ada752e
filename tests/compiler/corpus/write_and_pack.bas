' WRITE to the screen, HEX$ and OCT$ of INTEGER and LONG values, and the
' MKI$/CVI family with its error for a string too short, LSET and RSET.
WRITE 1, -2.5, "a,b", 3 * 0.5
WRITE
WRITE "x"
x% = -1: y& = 255
PRINT HEX$(x%); " "; HEX$(-1&); " "; HEX$(y&); " "; OCT$(8); " "; HEX$(2.5); " "; OCT$(-1)
PRINT CVI(MKI$(-300)); CVL(MKL$(70000)); CVS(MKS$(1.5)); CVD(MKD$(0.1#)); LEN(MKD$(1))
PRINT CVSMBF(MKSMBF$(-2.75)); ASC(MKI$(258)); ASC(MID$(MKI$(258), 2))
a$ = "abcde": LSET a$ = "xy": PRINT "["; a$; "]";
RSET a$ = "z": PRINT "["; a$; "]";
LSET a$ = "0123456789": PRINT "["; a$; "]";
DIM f AS STRING * 4
RSET f = "ab": PRINT "["; f; "]"
ON ERROR GOTO trap
PRINT CVI("a")
PRINT CVD("1234567")
END
trap:
PRINT "error"; ERR
RESUME NEXT
'> 1,-2.5,"a,b",1.5
'>
'> "x"
'> FFFF FFFFFFFF FF 10 2 177777
'> -300  70000  1.5  .1  8
'> -2.75  2  1
'> [xy   ][    z][01234][  ab]
'> error 5
'> error 5
