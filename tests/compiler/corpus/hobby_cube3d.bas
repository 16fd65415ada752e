' CUBE3D.BAS - a box in perspective, its faces filled triangle by triangle
' (1995). FillTri sorts its corners by swapping its own parameters, so the
' corners go in parentheses: copies, and the corner tables stay as they are
' for the next triangle.
DECLARE SUB FillTri (x1, y1, x2, y2, x3, y3, c)
DEFLNG A-Z
DIM x(7), y(7), z(7), sx(7), sy(7)
FOR i = 0 TO 7
    IF i AND 1 THEN x(i) = 70 ELSE x(i) = -50
    IF i AND 2 THEN y(i) = 80 ELSE y(i) = -40
    IF i AND 4 THEN z(i) = 60 ELSE z(i) = -60
    ' the eye is 400 units before the screen
    sx(i) = 160 + (x(i) * 256) \ (z(i) + 400)
    sy(i) = 100 - (y(i) * 256) \ (z(i) + 400)
NEXT
SCREEN 13
FOR f = 1 TO 3
    READ a, b, c, d, col
    FillTri (sx(a)), (sy(a)), (sx(b)), (sy(b)), (sx(c)), (sy(c)), (col)
    FillTri (sx(a)), (sy(a)), (sx(c)), (sy(c)), (sx(d)), (sy(d)), (col)
NEXT
DIM count(15)
FOR py = 0 TO 199: FOR px = 0 TO 319
    p = POINT(px, py): count(p) = count(p) + 1
NEXT px, py
SCREEN 0
FOR c = 0 TO 15
    IF count(c) THEN PRINT c; count(c)
NEXT
END
' front, right and top faces: corners and colour
DATA 0, 1, 3, 2, 9
DATA 1, 5, 7, 3, 10
DATA 2, 3, 7, 6, 12

SUB FillTri (x1, y1, x2, y2, x3, y3, c)
    IF y2 < y1 THEN SWAP x1, x2: SWAP y1, y2
    IF y3 < y1 THEN SWAP x1, x3: SWAP y1, y3
    IF y3 < y2 THEN SWAP x2, x3: SWAP y2, y3
    FOR y = y1 TO y3
        IF y3 = y1 THEN xa = x1 ELSE xa = x1 + ((x3 - x1) * (y - y1)) \ (y3 - y1)
        IF y < y2 THEN
            IF y2 = y1 THEN xb = x2 ELSE xb = x1 + ((x2 - x1) * (y - y1)) \ (y2 - y1)
        ELSE
            IF y3 = y2 THEN xb = x2 ELSE xb = x2 + ((x3 - x2) * (y - y2)) \ (y3 - y2)
        END IF
        LINE (xa, y)-(xb, y), c
    NEXT
END SUB
'>  0  55810
'>  9  5688
'>  10  1162
'>  12  1340
