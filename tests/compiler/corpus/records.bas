' TYPE records with a fixed-length string, an array of records, a record
' passed to a SUB, fixed-length strings padding and cutting, and arrays of
' two dimensions.
TYPE Guest
    seat AS INTEGER
    name AS STRING * 6
    bill AS DOUBLE
END TYPE

DIM table(1 TO 3) AS Guest
DIM one AS Guest
DIM code AS STRING * 4
DIM grid(1 TO 3, 0 TO 2) AS LONG

table(1).name = "Ann"
table(1).seat = 4
table(2).name = "Bartholomew"
table(2).bill = 12.5
one = table(2)
CALL tip(one)
PRINT "["; table(1).name; "]"; table(1).seat
PRINT "["; one.name; "]"; one.bill; LEN(one.name)
code = "AB"
PRINT "["; code; "]"
code = "ABCDEFG"
PRINT "["; code; "]"
FOR r = 1 TO 3
    FOR c = 0 TO 2
        grid(r, c) = r * 10 + c
    NEXT c
NEXT r
PRINT grid(1, 0); grid(2, 1); grid(3, 2)
ON ERROR GOTO bad
PRINT grid(4, 0)
END
bad:
PRINT "error"; ERR
RESUME NEXT

SUB tip (g AS Guest)
    g.bill = g.bill * 2
END SUB
'> [Ann   ] 4
'> [Bartho] 25  6
'> [AB  ]
'> [ABCD]
'>  10  21  32
'> error 9
