' Addresses of variables: through VARSEG and VARPTR, DEF SEG, PEEK and
' POKE read and write every type of variable; SADD finds a string's bytes
' and VARPTR its descriptor (length first); the elements of an array, the
' fields of a record and a SUB's own variables are reached the same way.
TYPE Sprite
    x AS INTEGER
    y AS INTEGER
    tag AS STRING * 4
END TYPE
DIM w AS INTEGER, big AS LONG, s AS SINGLE, d AS DOUBLE
DIM ship AS Sprite, code AS STRING * 3
DIM table(50) AS LONG, counts(3) AS INTEGER
w = -2
big = 16909060
s = 1
d = 2
title$ = "MOON"
code = "XYZ"
ship.x = 513: ship.y = 1027: ship.tag = "ABCD"
FOR i = 0 TO 50: table(i) = i * 1000: NEXT
DEF SEG = VARSEG(w): PRINT "w"; PEEK(VARPTR(w)); PEEK(VARPTR(w) + 1)
DEF SEG = VARSEG(big): PRINT "big"; PEEK(VARPTR(big)); PEEK(VARPTR(big) + 3)
DEF SEG = VARSEG(s): PRINT "s"; PEEK(VARPTR(s) + 2); PEEK(VARPTR(s) + 3)
DEF SEG = VARSEG(d): PRINT "d"; PEEK(VARPTR(d) + 7)
DEF SEG = VARSEG(title$)
PRINT "title "; CHR$(PEEK(SADD(title$))); CHR$(PEEK(SADD(title$) + 3)); PEEK(VARPTR(title$))
DEF SEG = VARSEG(code): PRINT "code "; CHR$(PEEK(VARPTR(code) + 1))
DEF SEG = VARSEG(ship)
PRINT "ship"; PEEK(VARPTR(ship)); PEEK(VARPTR(ship.y)); CHR$(PEEK(VARPTR(ship.tag) + 2))
DEF SEG = VARSEG(table(0))
PRINT "table"; PEEK(VARPTR(table(25))) + 256 * PEEK(VARPTR(table(25)) + 1)
' POKE writes the variables themselves.
DEF SEG = VARSEG(w): POKE VARPTR(w), 7: POKE VARPTR(w) + 1, 0
DEF SEG = VARSEG(title$): POKE SADD(title$), ASC("N")
DEF SEG = VARSEG(table(0))
POKE VARPTR(table(50)), 1: POKE VARPTR(table(50)) + 1, 0
DEF SEG = VARSEG(ship): POKE VARPTR(ship.x), 9: POKE VARPTR(ship.x) + 1, 0
DEF SEG
PRINT "poked"; w; " "; title$; table(50); ship.x
Own
counts(1) = 300
ShowSecond counts()
PRINT "memory"; FRE("") > 1000; FRE(-1) > 100000; FRE(-2) > 0; SETMEM(0) > 0
END

' The caller's array: its elements are placed where VARPTR reaches them.
SUB ShowSecond (v() AS INTEGER)
    DEF SEG = VARSEG(v(0)): PRINT "param"; PEEK(VARPTR(v(1))); PEEK(VARPTR(v(1)) + 1)
    DEF SEG
END SUB

SUB Own
    DIM buffer AS STRING * 8
    count% = 772
    buffer = "LOCALBUF"
    DEF SEG = VARSEG(count%): PRINT "own"; PEEK(VARPTR(count%)); PEEK(VARPTR(count%) + 1);
    DEF SEG = VARSEG(buffer): PRINT " "; CHR$(PEEK(VARPTR(buffer) + 5))
    DEF SEG
END SUB
'> w 254  255
'> big 4  1
'> s 128  63
'> d 64
'> title MN 4
'> code Y
'> ship 1  3 C
'> table 25000
'> poked 7  NOON 1  9
'> own 4  3  B
'> param 44  1
'> memory-1 -1 -1 -1
