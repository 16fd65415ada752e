' Arguments in parentheses of their own are values; variables, array
' elements and record fields go by reference.
DECLARE SUB Inc (a)
DECLARE SUB Two (a, b)
DECLARE FUNCTION Bump! (a)
TYPE Cell
    v AS SINGLE
END TYPE
DIM c AS Cell, arr(3)
x = 1
Inc (x): PRINT x;
CALL Inc((x)): PRINT x;
CALL Inc(x): PRINT x;
Inc x: PRINT x
y = 10
Two (x), (y): PRINT x; y;
Two x, (y): PRINT x; y;
Two (x), y: PRINT x; y
z = Bump((x)): PRINT x; z;
z = Bump(x): PRINT x; z
arr(2) = 5: Inc arr(2): Inc (arr(2)): PRINT arr(2);
c.v = 7: Inc c.v: CALL Inc((c.v)): PRINT c.v
END

SUB Inc (a)
    a = a + 1
END SUB

SUB Two (a, b)
    a = a + 100: b = b + 100
END SUB

FUNCTION Bump! (a)
    a = a * 2: Bump = a
END FUNCTION
'>  1  1  2  3
'>  3  10  103  10  103  110
'>  103  206  206  206
'>  6  8
