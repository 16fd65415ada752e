' PSET, PRESET, POINT and LINE on SCREEN 12: clipping at the image's edge,
' line styles read from their top bit, STEP and the graphics cursor, boxes.
SCREEN 12
c0 = POINT(0): c1 = POINT(1)
LINE -(330, 240), 2
l1 = POINT(320, 240): l2 = POINT(330, 240): l3 = POINT(331, 240): l4 = POINT(0)
PSET (640, 0), 4
e1 = POINT(640, 0)
PSET (639, 479), 4
e2 = POINT(639, 479)
LINE (0, 0)-(10, 0), 15, , &HF0F0
r0$ = row$(0, 12)
LINE (-5, 1)-(10, 1), 15, , &HF0F0
r1$ = row$(1, 12)
PSET (10.6, 3), 15
p0 = POINT(0)
LINE (10, 10)-STEP(5, 5), 15
s1 = POINT(15, 15): s2 = POINT(0): s3 = POINT(1)
PRESET (15, 15)
s4 = POINT(15, 15)
LINE (20, 20)-(30, 25), 5, B
b1 = POINT(20, 20): b2 = POINT(30, 25): b3 = POINT(25, 22): b4 = POINT(25, 25)
LINE (40, 20)-(50, 25), 6, BF
f1 = POINT(45, 22): f2 = POINT(51, 22): f3 = POINT(40, 25)
CLS
LINE (0, 0)-(639, 479), 15
ok = -1
FOR x = 0 TO 639
    n = 0
    FOR y = 0 TO 479
        IF POINT(x, y) = 15 THEN n = n + 1
    NEXT y
    IF n <> 1 THEN ok = 0
NEXT x
SCREEN 0
PRINT "cursor"; c0; c1
PRINT "from cursor"; l1; l2; l3; l4
PRINT "edge"; e1; e2
PRINT "style "; r0$
PRINT "clipped "; r1$
PRINT "pset"; p0
PRINT "step"; s1; s2; s3; s4
PRINT "box"; b1; b2; b3; b4
PRINT "filled"; f1; f2; f3
PRINT "one per column"; ok
END

' The first n pixels of row y: 1 where colour 15 is.
FUNCTION row$ (y, n)
    t$ = ""
    FOR i = 0 TO n - 1
        IF POINT(i, y) = 15 THEN t$ = t$ + "1" ELSE t$ = t$ + "0"
    NEXT i
    row$ = t$
END FUNCTION
'> cursor 320  240
'> from cursor 2  2  0  330
'> edge-1  4
'> style 111100001110
'> clipped 000111100000
'> pset 11
'> step 15  15  15  0
'> box 5  5  0  5
'> filled 6  0  6
'> one per column-1
