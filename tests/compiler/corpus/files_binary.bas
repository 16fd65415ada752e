' BINARY files: GET and PUT of numbers, strings, fixed-length strings and
' records at byte positions, SEEK as a statement and as a function.
TYPE entry
    tag AS STRING * 3
    value AS INTEGER
END TYPE
DIM e AS entry
DIM r AS entry
DIM f AS STRING * 4
DIM g AS STRING * 4
OPEN "data.bin" FOR BINARY AS #1
PRINT SEEK(1); LOF(1)
i% = 258: l& = -1: d# = 1.5
PUT #1, , i%
PUT #1, , l&
PUT #1, , d#
s$ = "hello"
PUT #1, , s$
f = "WXYZ"
PUT #1, , f
e.tag = "abc": e.value = 7
PUT #1, , e
PRINT SEEK(1); LOF(1)
SEEK #1, 1
GET #1, , j%
GET #1, , m&
GET #1, , x#
PRINT j%; m&; x#
t$ = SPACE$(3)
GET #1, 15, t$
PRINT t$; SEEK(1)
GET #1, 20, g
GET #1, , r
PRINT g; r.tag; r.value; SEEK(1)
u$ = " "
GET#1, 2, u$
PRINT ASC(u$)

' Reading past the end fills with zero bytes; writing past it extends
' (the '#' may touch GET and PUT).
k& = 99
GET #1, 27, k&
PRINT k&; EOF(1)
PUT#1, 41, i%
PRINT LOF(1); SEEK(1)
CLOSE #1
END
'>  1  0
'>  29  28
'>  258 -1  1.5
'> hel 18
'> WXYZabc 7  29
'>  1
'>  7 -1
'>  42  43
