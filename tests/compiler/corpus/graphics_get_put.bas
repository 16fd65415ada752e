' Graphics GET and PUT through numeric arrays: the header and packed
' layout, the five actions, XOR twice restoring the background, a
' transparent colour, and the element form a(i).
SCREEN 13
DIM blk(1 TO 60) AS INTEGER
LINE (0, 0)-(9, 9), 5, BF
PSET (3, 4), 9
GET (0, 0)-(9, 9), blk
h1 = blk(1): h2 = blk(2): h3 = blk(3)
FOR x = 0 TO 99
    LINE (x, 100)-(x, 150), x MOD 16
NEXT x
before = total(100)
PUT (20, 110), blk, XOR
x1 = POINT(23, 114): x2 = POINT(20, 110)
PUT (20, 110), blk
after = total(100)
PUT (200, 50), blk, PSET
s1 = POINT(203, 54): s2 = POINT(200, 50)
SCREEN 12
DIM g(1 TO 20) AS INTEGER
PSET (0, 0), 15
GET (0, 0)-(1, 0), g
g1 = g(1): g2 = g(2)
PUT (10, 10), g, PRESET
q1 = POINT(10, 10): q2 = POINT(11, 10)
PSET (20, 10), 6: PSET (21, 10), 6
PUT (20, 10), g, AND
n1 = POINT(20, 10): n2 = POINT(21, 10)
PSET (30, 10), 6: PSET (31, 10), 6
PUT (30, 10), g, OR
o1 = POINT(30, 10): o2 = POINT(31, 10)
PSET (41, 10), 6
PUT (40, 10), g, PSET, 0
t1 = POINT(40, 10): t2 = POINT(41, 10)
GET (0, 0)-(1, 0), g(11)
PUT (50, 10), g(11), PSET
e1 = g(11): e2 = POINT(50, 10)
DIM lg&(0 TO 30)
GET (0, 0)-(9, 9), lg&
w1 = lg&(0)
GET (0, 0)-STEP(3, 2), g
w2 = g(1): w3 = g(2): w4 = POINT(0): w5 = POINT(1)
SCREEN 0
PRINT "header"; h1; h2; h3
PRINT "xor"; x1; x2; before = after
PRINT "pset"; s1; s2
PRINT "two pixels"; g1; g2
PRINT "preset"; q1; q2
PRINT "and"; n1; n2
PRINT "or"; o1; o2
PRINT "transparent"; t1; t2
PRINT "element"; e1; e2
PRINT "long"; w1
PRINT "step"; w2; w3; w4; w5
END

' A sum over the band the background was drawn in.
FUNCTION total (w)
    t = 0
    FOR y = 100 TO 150
        FOR x = 0 TO w - 1
            t = t + POINT(x, y) * (x + 1)
        NEXT x
    NEXT y
    total = t
END FUNCTION
'> header 80  10  1285
'> xor 14  1 -1
'> pset 9  5
'> two pixels 2  1
'> preset 0  15
'> and 6  0
'> or 15  6
'> transparent 15  6
'> element 2  15
'> long 655370
'> step 4  3  3  2
