' DRAW: moves with lengths, the B and N prefixes, scale and angle, absolute
' and relative M, P, and numbers and substrings named through VARPTR$.
SCREEN 12
DRAW "C4R10"
d1 = POINT(0): d2 = POINT(325, 240): d3 = POINT(331, 240)
DRAW "BU10"
d4 = POINT(1): d5 = POINT(330, 235)
DRAW "NR10"
d6 = POINT(0): d7 = POINT(340, 230)
DRAW "U"
DRAW "U-5"
e1 = POINT(1)
DRAW "U."
e2 = POINT(1)
DRAW "S8R5S4"
e3 = POINT(0)
DRAW "A1U10A0"
e4 = POINT(0): e5 = POINT(1)
DRAW "TA45U10TA0"
e6 = POINT(0): e7 = POINT(1)
DRAW "M100,100"
m1 = POINT(100, 100)
DRAW "M+10,-5"
m2 = POINT(0): m3 = POINT(1)
a& = 25
DRAW "BM0,300R=" + VARPTR$(a&)
v1 = POINT(0): v2 = POINT(25, 300)
i% = 7: d# = 3
DRAW "BM0,320R=" + VARPTR$(i%) + "D=" + VARPTR$(d#)
v3 = POINT(0): v4 = POINT(1)
f! = 2.5
DRAW "BM0,330R=" + VARPTR$(f!)
v5 = POINT(2)
s$ = "R5"
DRAW "BM0,340X" + VARPTR$(s$) + "R1"
x1 = POINT(0)
t$ = "X" + VARPTR$(s$) + "D2"
DRAW "BM0,360X" + VARPTR$(t$)
x2 = POINT(0): x3 = POINT(1)
DRAW "BM200,200C15R20D20L20U20BM+5,5P2,15"
p1 = POINT(210, 210): p2 = POINT(200, 210): p3 = POINT(199, 210)
SCREEN 0
PRINT "draw"; d1; d2; d3
PRINT "blank"; d4; d5
PRINT "no update"; d6; d7
PRINT "lengths"; e1; e2; e3
PRINT "angles"; e4; e5; e6; e7
PRINT "move"; m1; m2; m3
PRINT "numbers"; v1; v2; v3; v4; v5
PRINT "substrings"; x1; x2; x3
PRINT "paint"; p1; p2; p3
'> draw 330  4  0
'> blank 230  0
'> no update 330  4
'> lengths 234  233  340
'> angles 330  233  323  226
'> move 4  110  95
'> numbers 25  4  7  323  2.5
'> substrings 6  5  362
'> paint 2  15  0
