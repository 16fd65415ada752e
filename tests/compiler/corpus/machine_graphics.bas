' PMAP both ways on a WINDOW inside a VIEW (the pixel PSET lights is the
' one PMAP names), and PAINT with tile patterns: eight bytes a row in
' SCREEN 13, a byte for each bit plane in SCREEN 12.
SCREEN 12
VIEW (100, 50)-(299, 249)
WINDOW (0, 0)-(100, 100)
p1 = PMAP(0, 0): p2 = PMAP(0, 1): p3 = PMAP(100, 0): p4 = PMAP(100, 1)
p5 = PMAP(30, 0): p6 = PMAP(25, 1)
w1 = PMAP(199, 2): w2 = PMAP(0, 3): w3 = PMAP(99.5, 3)
PSET (30, 25), 9
VIEW
WINDOW
hit = POINT(100 + p5, 50 + p6)
SCREEN 13
LINE (10, 10)-(50, 40), 15, B
t$ = CHR$(1) + CHR$(2) + CHR$(3) + CHR$(4) + CHR$(5) + CHR$(6) + CHR$(7) + CHR$(8) + STRING$(8, 9)
PAINT (20, 20), t$, 15
a1 = POINT(19, 20): a2 = POINT(24, 21): a3 = POINT(5, 5): a4 = POINT(10, 20): a5 = POINT(49, 39)
SCREEN 12
CIRCLE (320, 240), 50, 14
PAINT (320, 240), CHR$(&HF0) + CHR$(&HF) + CHR$(0) + CHR$(0), 14
b1 = POINT(320, 240): b2 = POINT(324, 240): b3 = POINT(300, 241): b4 = POINT(320, 190)
SCREEN 0
PRINT "pmap"; p1; p2; p3; p4; p5; p6
PRINT "world"; w1; w2; w3
PRINT "pset"; hit
PRINT "tile13"; a1; a2; a3; a4; a5
PRINT "tile12"; b1; b2; b3; b4
'> pmap 0  199  199  0  60  149
'> world 100  100  50
'> pset 9
'> tile13 4  9  0  15  9
'> tile12 1  2  2  14
