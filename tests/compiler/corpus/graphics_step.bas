' STEP on every graphics statement counts from the graphics cursor, and
' each statement leaves the cursor where its drawing ends.
SCREEN 12
PSET (100, 100), 1
PSET STEP(5, -5), 2
a1 = POINT(105, 95): a2 = POINT(0): a3 = POINT(1)
PRESET STEP(1, 1)
PSET (106, 96), 3
PRESET STEP(0, 0)
a4 = POINT(106, 96)
LINE STEP(10, 0)-STEP(5, 0), 4
b1 = POINT(116, 96): b2 = POINT(121, 96): b3 = POINT(115, 96): b4 = POINT(0)
LINE -STEP(0, 10), 5
b5 = POINT(121, 106): b6 = POINT(1)
PSET (300, 300), 0
CIRCLE STEP(0, 0), 20, 6
c1 = POINT(320, 300): c2 = POINT(280, 300): c3 = POINT(0)
PAINT STEP(0, 0), 7, 6
c4 = POINT(300, 300): c5 = POINT(300, 319): c6 = POINT(300, 330)
PSET (10, 10), 8
PSET (11, 10), 9
PSET (10, 11), 10
PSET (50, 50), 0
DIM blk%(1 TO 10)
GET STEP(-40, -40)-STEP(1, 1), blk%
d1 = POINT(0): d2 = POINT(1)
PSET (200, 200), 0
PUT STEP(10, 20), blk%, PSET
d3 = POINT(210, 220): d4 = POINT(211, 220): d5 = POINT(210, 221): d6 = POINT(0)
SCREEN 0
PRINT "pset"; a1; a2; a3; a4
PRINT "line"; b1; b2; b3; b4; b5; b6
PRINT "circle"; c1; c2; c3
PRINT "paint"; c4; c5; c6
PRINT "get"; d1; d2
PRINT "put"; d3; d4; d5; d6
'> pset 2  105  95  0
'> line 4  4  0  121  5  106
'> circle 6  6  300
'> paint 7  7  0
'> get 11  11
'> put 8  9  10  210
