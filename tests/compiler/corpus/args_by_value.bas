' Arguments in parentheses of their own are values; variables, array
' elements and record fields go by reference, also fields at offsets no
' number is aligned to (the SUB sees the field itself, not a copy).
DECLARE SUB Inc (a)
DECLARE SUB Two (a, b)
DECLARE FUNCTION Bump! (a)
DECLARE SUB Seen (k&)
DECLARE SUB Halve (h#)
DECLARE SUB Twice (t%)
TYPE Cell
    v AS SINGLE
END TYPE
TYPE Odd
    tag AS STRING * 3
    n AS LONG
    d AS DOUBLE
    i AS INTEGER
END TYPE
DIM c AS Cell, arr(3)
DIM SHARED o AS Odd
DIM odds(1 TO 2) AS Odd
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
o.n = 41: Seen o.n: PRINT o.n;
o.d = 5: Halve o.d: o.i = 21: Twice o.i: PRINT o.d; o.i
odds(2).n = 9: Seen odds(2).n: odds(2).d = 1: Halve odds(2).d: PRINT odds(2).n; odds(2).d
END

SUB Inc (a)
    a = a + 1
END SUB

SUB Two (a, b)
    a = a + 100: b = b + 100
END SUB

SUB Seen (k&)
    k& = k& + 1: PRINT o.n;
END SUB

SUB Halve (h#)
    h# = h# / 2
END SUB

SUB Twice (t%)
    t% = t% * 2
END SUB

FUNCTION Bump! (a)
    a = a * 2: Bump = a
END FUNCTION
'>  1  1  2  3
'>  3  10  103  10  103  110
'>  103  206  206  206
'>  6  8
'>  42  42  2.5  42
'>  42  10  .5
