' PALETTE and PALETTE USING, read back through the colour registers:
' 6-bit VGA values on SCREEN 12, -1 leaving an entry alone, PALETTE alone
' restoring the defaults, and the arrays each mode takes.
ON ERROR GOTO trap
SCREEN 12
PALETTE 1, 63
a$ = entry$(1)
PALETTE 1, 32
b$ = entry$(1)
PALETTE
c$ = entry$(1)
DIM p&(0 TO 15)
FOR k = 0 TO 15: p&(k) = -1: NEXT k
p&(2) = 63 * 256
PALETTE USING p&(0)
d$ = entry$(2) + entry$(3)
PALETTE USING p&(8)
DIM q%(0 TO 15)
PALETTE USING q%
PALETTE 1, 64
e$ = codes$
SCREEN 9
DIM r%(0 TO 15)
FOR k = 0 TO 15: r%(k) = -1: NEXT k
r%(1) = 4
PALETTE USING r%
f$ = entry$(1)
SCREEN 0
PRINT "red"; a$
PRINT "half red"; b$
PRINT "default"; c$
PRINT "using"; d$
PRINT "errors"; e$
PRINT "screen 9"; f$
END

trap:
codes$ = codes$ + STR$(ERR)
RESUME NEXT

' Red, green and blue of palette entry n as 6-bit values.
FUNCTION entry$ (n)
    OUT &H3C7, n
    r = INP(&H3C9): g = INP(&H3C9): b = INP(&H3C9)
    entry$ = STR$(r) + STR$(g) + STR$(b)
END FUNCTION
'> red 63 0 0
'> half red 32 0 0
'> default 0 0 42
'> using 0 63 0 0 42 42
'> errors 5 5 5
'> screen 9 42 0 0
