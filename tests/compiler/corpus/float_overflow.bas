' SINGLE and DOUBLE arithmetic beyond the type's range is error 6
' (Overflow), as integer arithmetic is; the target keeps its value.
ON ERROR GOTO trap
a! = 3E+38
b! = a! * 10
PRINT "single"; b!
c# = 1D+308
d# = c# + c#
PRINT "double"; d#
e# = 1D+300 / 1D-100
PRINT "divide"; e#
f# = 10# ^ 400
PRINT "power"; f#
g! = 2! * 1E+38 / 4
PRINT "in range"; g!
END
trap:
PRINT "error"; ERR
RESUME NEXT
'> error 6
'> single 0
'> error 6
'> double 0
'> error 6
'> divide 0
'> error 6
'> power 0
'> in range 5E+37
