' CLEAR: numbers back to 0, strings empty, fixed-length strings and records
' zeroed, a static array cleared, a dynamic one without elements, the
' GOSUB return points forgotten.
TYPE Pair
    a AS INTEGER
    b AS STRING * 2
END TYPE
DIM p AS Pair
DIM fixed AS STRING * 3
DIM kept(1 TO 2)
REDIM grown(1 TO 2)
n% = 5: d# = 2.5: s$ = "text": fixed = "abc": p.a = 7: p.b = "zz"
kept(2) = 9: grown(1) = 4
CLEAR
PRINT n%; d#; "["; s$; "]"; LEN(fixed); ASC(fixed); p.a; ASC(p.b); kept(2)
ON ERROR GOTO trap
PRINT grown(1)
REDIM grown(1 TO 3)
PRINT UBOUND(grown)
GOSUB forget
PRINT "not reached"
forget:
CLEAR , , 2048
RETURN
PRINT "after the RETURN"
END
trap:
PRINT "error"; ERR
RESUME NEXT
'>  0  0 [] 3  0  0  0  0
'> error 9
'>  3
'> error 3
'> after the RETURN
