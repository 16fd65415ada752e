' DEFLNG and DEFSNG over DEFINT, CSNG and CDBL, an INTEGER overflow on
' assignment and in CINT as error 6 for ON ERROR (the failing statement
' changes nothing), ON ERROR GOTO 0 giving the error to the message box,
' and a SINGLE FOR counter with STEP .1, which adds in single precision.
DEFINT A-Z
DEFLNG L
DEFSNG S
a = 2.5: lots = 70000: s = 2.5
PRINT a; lots; s
lots = 3.5: a = 3.5: PRINT lots; a
s = .1: PRINT CDBL(s); CSNG(1 / 3#); CDBL(1) / 3; CSNG(2.5#) * 2
PRINT CINT(2.5); CINT(-2.5); CINT(-32768.4)
ON ERROR GOTO trouble
a = 7
a = 40000: PRINT "a ="; a
a = 32767.6: PRINT "a ="; a
a = CINT(40000.2): PRINT "a ="; a
a = CINT(-32768.6): PRINT "a ="; a
lots = 3E+09: PRINT "lots ="; lots
ON ERROR GOTO 0
a = CINT(99999): PRINT "went on after the box"; a
FOR x! = 0 TO 1 STEP .1: PRINT x!;: NEXT
PRINT
PRINT "after"; x!; CDBL(x!)
IF .4 THEN PRINT "if .4"
END

trouble:
PRINT "error"; ERR
RESUME NEXT
'>  2  70000  2.5
'>  4  4
'>  .1000000014901161  .3333333  .3333333333333333  5
'>  2 -2 -32768
'> error 6
'> a = 7
'> error 6
'> a = 7
'> error 6
'> a = 7
'> error 6
'> a = 7
'> error 6
'> lots = 4
'> went on after the box 7
'>  0  .1  .2  .3  .4  .5  .6  .7  .8000001  .9000001
'> after 1  1.00000011920929
'> if .4
'! Unhandled Error #6: Line:21 Overflow Continue?
