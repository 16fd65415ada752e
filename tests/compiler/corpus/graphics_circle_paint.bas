' CIRCLE with its aspect, arcs (wrapping ones too) and radius lines, and
' PAINT up to a border: a closed outline holds it, a one-pixel gap lets
' it through, a diagonal gap does not.
SCREEN 12
CIRCLE (320, 240), 100, 15
c1$ = box$(15, 480)
PAINT (320, 240), 4, 15
p1 = POINT(320, 240): p2 = POINT(420, 240): p3 = POINT(0, 0)
CLS
CIRCLE (320, 240), 100, 15, , , 2
c2$ = box$(15, 480)
CLS
CIRCLE (320, 240), 100, 15, 0, 3.141592653589793
c3$ = box$(15, 480)
CLS
CIRCLE (320, 240), 100, 15, 3, 1
a1 = POINT(320, 140): a2 = POINT(320, 340): a3 = POINT(420, 240)
CLS
CIRCLE (320, 240), 100, 15, -.0001, -1.5707963267948966
r1 = POINT(370, 240): r2 = POINT(320, 200): r3 = POINT(250, 240)
CLS
LINE (10, 10)-(30, 30), 15, B
PAINT (20, 20), 2, 15
q1 = POINT(20, 20): q2 = POINT(10, 10): q3 = POINT(5, 5)
CLS
LINE (50, 40)-(60, 50), 15
LINE (60, 50)-(50, 60), 15
LINE (50, 60)-(40, 50), 15
LINE (40, 50)-(50, 40), 15
PAINT (50, 50), 3, 15
d1 = POINT(50, 50): d2 = POINT(45, 41): d3 = POINT(50, 40)
LINE (10, 10)-(30, 30), 15, B
PRESET (30, 20)
PAINT (20, 20), 2, 15
g1 = POINT(5, 5): g2 = POINT(639, 479): g3 = POINT(50, 50)
CLS
PAINT (0, 0), 4
PAINT (5, 5), 1, 4
z1 = POINT(639, 479): z2 = POINT(5, 5)
SCREEN 9
CIRCLE (320, 240), 100, 15
c9$ = box$(15, 350)
SCREEN 0
PRINT "circle"; c1$
PRINT "painted"; p1; p2; p3
PRINT "aspect 2"; c2$
PRINT "upper half"; c3$
PRINT "wrapping"; a1; a2; a3
PRINT "radius lines"; r1; r2; r3
PRINT "closed"; q1; q2; q3
PRINT "diagonal"; d1; d2; d3
PRINT "gap"; g1; g2; g3
PRINT "whole page"; z1; z2
PRINT "screen 9"; c9$
END

' Left, right, top and bottom of the pixels of colour c.
FUNCTION box$ (c, h)
    x1 = 9999: x2 = -1: y1 = 9999: y2 = -1
    FOR y = 0 TO h - 1
        FOR x = 0 TO 639
            IF POINT(x, y) = c THEN
                IF x < x1 THEN x1 = x
                IF x > x2 THEN x2 = x
                IF y < y1 THEN y1 = y
                IF y > y2 THEN y2 = y
            END IF
        NEXT x
    NEXT y
    box$ = STR$(x1) + STR$(x2) + STR$(y1) + STR$(y2)
END FUNCTION
'> circle 220 420 140 340
'> painted 4  15  0
'> aspect 2 270 370 140 340
'> upper half 220 420 140 240
'> wrapping 0  15  15
'> radius lines 15  15  0
'> closed 2  15  0
'> diagonal 3  0  15
'> gap 2  2  3
'> whole page 4  4
'> screen 9 220 420 167 313
