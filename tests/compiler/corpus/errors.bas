' ON ERROR with RESUME NEXT: an INTEGER overflow in the module, a bad
' subscript inside a SUB; ERR names each.
ON ERROR GOTO handler
a% = 32767
b% = a% + 1
PRINT "b ="; b%
CALL risky
PRINT "after risky"
END

handler:
PRINT "error"; ERR
RESUME NEXT

SUB risky
    DIM arr(1 TO 3)
    arr(5) = 1
    PRINT "inside risky"
END SUB
'> error 6
'> b = 0
'> error 9
'> inside risky
'> after risky
