' VARPTR$ names variables that live in the conventional data area, which
' is also PEEK's default segment: the reference's offset finds a number's
' bytes and a string's 4-byte descriptor (length, then text offset), and
' the descriptor follows the string as it changes. A SUB reaches a
' SHARED variable's reference too.
DIM n AS INTEGER
n = 258
r$ = VARPTR$(n)
o = ASC(MID$(r$, 2, 1)) + 256 * ASC(MID$(r$, 3, 1))
PRINT "integer"; ASC(r$); PEEK(o); PEEK(o + 1)
big& = 65536 * 3 + 4
r$ = VARPTR$(big&)
o = ASC(MID$(r$, 2, 1)) + 256 * ASC(MID$(r$, 3, 1))
PRINT "long"; ASC(r$); PEEK(o); PEEK(o + 2)
s$ = "HELLO"
r$ = VARPTR$(s$)
o = ASC(MID$(r$, 2, 1)) + 256 * ASC(MID$(r$, 3, 1))
PRINT "string"; ASC(r$); PEEK(o); PEEK(PEEK(o + 2) + 256 * PEEK(o + 3))
s$ = s$ + ", WORLD"
PRINT "longer"; PEEK(o); PEEK(PEEK(o + 2) + 256 * PEEK(o + 3) + 7)
PRINT "types"; ASC(VARPTR$(x!)); ASC(VARPTR$(y#))
shown
END

SUB shown
    SHARED n
    r$ = VARPTR$(n)
    o = ASC(MID$(r$, 2, 1)) + 256 * ASC(MID$(r$, 3, 1))
    PRINT "shared"; PEEK(o); n
END SUB
'> integer 2  2  1
'> long 20  4  3
'> string 3  5  72
'> longer 12  87
'> types 4  8
'> shared 2  258
