' Arrays of two and three dimensions with negative lower bounds, the index
' check of every dimension, LBOUND and UBOUND of a dimension, REDIM with and
' without PRESERVE, ERASE, arrays of STRING * 8, a record array changed by a
' SUB, arrays passed to procedures, STATIC and procedure-local arrays.
TYPE Person
    name AS STRING * 5
    age AS INTEGER
END TYPE
DIM grid(-2 TO 1, -1 TO 1) AS INTEGER
DIM cube%(-1 TO 0, 2 TO 3, -3 TO -2)
FOR i = -2 TO 1
    FOR j = -1 TO 1
        grid(i, j) = i * 10 + j
    NEXT j
NEXT i
n = 0
FOR i = -1 TO 0: FOR j = 2 TO 3: FOR k = -3 TO -2
    n = n + 1: cube%(i, j, k) = n
NEXT k, j, i
PRINT grid(-2, -1); grid(0, 1); grid(1, 0); grid(-1, 1)
PRINT cube%(-1, 2, -3); cube%(0, 2, -2); cube%(-1, 3, -3); cube%(0, 3, -2)
PRINT LBOUND(grid, 1); UBOUND(grid, 1); LBOUND(grid, 2); UBOUND(grid); LBOUND(cube%, 3)
ON ERROR GOTO trap
PRINT grid(2, 0)
PRINT grid(0, -2)
PRINT cube%(0, 3, -1)
PRINT UBOUND(grid, 3)
' REDIM: PRESERVE keeps what still has its index, a plain REDIM clears.
REDIM list(1 TO 3) AS LONG
FOR i = 1 TO 3: list(i) = i * 100: NEXT
REDIM PRESERVE list(2 TO 5) AS LONG
PRINT list(2); list(3); list(4); LBOUND(list); UBOUND(list)
REDIM list(1 TO 2) AS LONG
PRINT list(1); list(2); UBOUND(list)
REDIM names$(1 TO 2, 1 TO 2)
names$(2, 2) = "kept": names$(1, 1) = "gone"
REDIM PRESERVE names$(1 TO 3, 2 TO 2)
PRINT names$(2, 2); "|"; names$(1, 2); "|"; names$(3, 2); "|"
ERASE list
PRINT list(1)
n = 4
DIM late(n)
DIM late(n)
' Fixed-length strings: padded with blanks, cut at 8.
DIM tag(1 TO 3) AS STRING * 8
tag(1) = "short": tag(2) = "far too long for it"
PRINT "["; tag(1); "]["; tag(2); "]"; LEN(tag(3))
' Records through a SUB, arrays of any shape through procedures.
DIM folk(1 TO 2) AS Person
folk(1).name = "Ann": folk(1).age = 30
folk(2).name = "Bartholomew": folk(2).age = 40
birthday folk()
PRINT folk(1).name; folk(1).age; folk(2).name; folk(2).age
fill grid(), 5
PRINT grid(-2, -1); grid(1, 1); total(grid())
REDIM SHARED pool(1 TO 2) AS INTEGER
pool(2) = 2
grow
PRINT UBOUND(pool); pool(2); pool(4)
CALL tally: CALL tally
PRINT
PRINT depth(3)
CALL implicit: CALL implicit
PRINT
END
trap:
PRINT "error"; ERR
RESUME NEXT

SUB birthday (p() AS Person)
    FOR i = LBOUND(p) TO UBOUND(p)
        p(i).age = p(i).age + 1
    NEXT
END SUB

SUB fill (a() AS INTEGER, v AS INTEGER)
    FOR i = LBOUND(a, 1) TO UBOUND(a, 1)
        FOR j = LBOUND(a, 2) TO UBOUND(a, 2)
            a(i, j) = v
        NEXT
    NEXT
    a(1, 1) = 0
END SUB

FUNCTION total (a() AS INTEGER)
    FOR i = LBOUND(a, 1) TO UBOUND(a, 1)
        FOR j = LBOUND(a, 2) TO UBOUND(a, 2)
            t = t + a(i, j)
        NEXT
    NEXT
    total = t
END FUNCTION

SUB grow
    SHARED pool() AS INTEGER
    REDIM PRESERVE pool(1 TO 4) AS INTEGER
    pool(4) = 44
END SUB

SUB tally
    STATIC hits(1 TO 2, 1 TO 2)
    hits(2, 1) = hits(2, 1) + 1
    PRINT hits(2, 1);
END SUB

SUB implicit
    ' Not dimensioned: 0 TO 10, new for each call.
    own(10) = own(10) + 1
    PRINT own(10);
END SUB

FUNCTION depth (k)
    DIM own(1 TO 2)
    own(1) = k
    IF k > 0 THEN own(2) = depth(k - 1)
    depth = own(1) + own(2)
END FUNCTION
'> -21  1  10 -9
'>  1  6  3  8
'> -2  1 -1  1 -3
'> error 9
'> error 9
'> error 9
'> error 9
'>  200  300  0  2  5
'>  0  0  2
'> kept|||
'> error 9
'> error 10
'> [short   ][far too ] 8
'> Ann   31 Barth 41
'>  5  0  55
'>  4  2  44
'>  1  2
'>  6
'>  1  1
