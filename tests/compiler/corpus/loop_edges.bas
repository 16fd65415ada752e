' Sums near a type's largest value that stay within it (a SINGLE or DOUBLE
' is rounded when stored: only beyond half its last place is it error 6),
' FOR counters at the edge of their type, where NEXT overflows, and
' indexes outside a two-dimensional array, in either place.
ON ERROR GOTO trap
DIM big#(1 TO 2)
big#(1) = 1.7976931348623157D+308
big#(2) = big#(1) + 1
PRINT "double + 1:"; big#(2) = big#(1)
big#(2) = big#(1) + 9D+291
PRINT "double + 9D+291:"; big#(2) = big#(1)
big#(2) = 0
big#(2) = big#(1) + 1D+292
PRINT "double + 1D+292:"; big#(2)
s! = 3.4028234E+38
t! = s! + 1
PRINT "single + 1:"; t! = s!
t! = s! + 1E+31
PRINT "single + 1E+31:"; t! = s!
t! = 0
t! = s! + 2E+31
PRINT "single + 2E+31:"; t!

FOR i% = 32765 TO 32767: n& = n& + i%: NEXT
PRINT "up to 32767:"; n&; i%
n& = 0
FOR i% = -32766 TO -32768 STEP -2: n& = n& + i%: NEXT
PRINT "down to -32768:"; n&; i%
FOR j& = 2147483645 TO 2147483647 STEP 2: c% = c% + 1: NEXT
PRINT "long:"; c%; j&
FOR i% = 1 TO 32766: k& = k& + 1: NEXT
PRINT "to 32766:"; k&; i%
FOR i% = 10 TO 1 STEP -3: m% = m% + i%: NEXT
PRINT "step -3:"; m%; i%

DIM g%(1 TO 3, 1 TO 2)
FOR i% = 1 TO 4: g%(i%, 2) = i% * 10: NEXT
PRINT "first index:"; g%(1, 2); g%(3, 2); i%
FOR i% = 0 TO 3: g%(2, i%) = i% + 1: NEXT
PRINT "second index:"; g%(2, 1); g%(2, 2); i%
END

trap:
PRINT "error"; ERR
RESUME NEXT

'> double + 1:-1
'> double + 9D+291:-1
'> error 6
'> double + 1D+292: 0
'> single + 1:-1
'> single + 1E+31:-1
'> error 6
'> single + 2E+31: 0
'> error 6
'> up to 32767: 98298  32767
'> error 6
'> down to -32768:-65534 -32768
'> error 6
'> long: 2  2147483647
'> to 32766: 32766  32767
'> step -3: 22 -2
'> error 9
'> first index: 10  30  5
'> error 9
'> error 9
'> second index: 2  3  4
