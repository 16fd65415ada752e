' VIEW and WINDOW: a viewport relative to its corner or (SCREEN) absolute,
' clipping to it, its fill and border, and WINDOW's world coordinates with
' the y axis upwards (or downwards with SCREEN).
SCREEN 12
VIEW (100, 100)-(199, 199)
PSET (0, 0), 4
v1 = POINT(0, 0)
PSET (150, 0), 4
VIEW
v2 = POINT(100, 100): v3 = POINT(250, 100)
VIEW SCREEN (100, 100)-(199, 199)
PSET (0, 0), 5
PSET (150, 150), 5
v4 = POINT(0, 0): v5 = POINT(150, 150)
LINE (0, 120)-(300, 120), 6
LINE (0, 130)-(50, 170), 7
VIEW
l1 = POINT(99, 120): l2 = POINT(100, 120): l3 = POINT(199, 120): l4 = POINT(200, 120)
n = 0
FOR x = 0 TO 199
    FOR y = 100 TO 199
        IF POINT(x, y) = 7 THEN n = n + 1
    NEXT y
NEXT x
VIEW (10, 10)-(19, 19), 2, 3
i1 = POINT(0, 0): i2 = POINT(9, 9)
VIEW
k1 = POINT(9, 9): k2 = POINT(20, 20): k3 = POINT(9, 20): k4 = POINT(20, 9): k5 = POINT(21, 15): k6 = POINT(15, 15)
WINDOW (0, 0)-(100, 100)
PSET (0, 0), 9
PSET (100, 100), 10
w1 = POINT(0, 0): w2 = POINT(0): w3 = POINT(2)
WINDOW
w4 = POINT(0, 479): w5 = POINT(639, 0)
WINDOW SCREEN (0, 0)-(100, 100)
PSET (100, 100), 11
w6 = POINT(0): w7 = POINT(1)
WINDOW
w8 = POINT(639, 479)
VIEW (100, 100)-(199, 199)
WINDOW (0, 0)-(1, 1)
PSET (0.5, 0.5), 12
PSET (2, 0.5), 12
WINDOW
VIEW
m1 = POINT(150, 150): m2 = POINT(298, 150)
SCREEN 0
PRINT "view"; v1; v2; v3
PRINT "view screen"; v4; v5
PRINT "clipped"; l1; l2; l3; l4; n
PRINT "fill"; i1; i2
PRINT "border"; k1; k2; k3; k4; k5; k6
PRINT "window"; w1; w2; w3; w4; w5
PRINT "window screen"; w6; w7; w8
PRINT "both"; m1; m2
'> view 4  4  0
'> view screen-1  5
'> clipped 0  6  6  0  0
'> fill 2  2
'> border 3  3  3  3  0  2
'> window 9  639  100  9  10
'> window screen 639  479  11
'> both 12  0
