' Arrays whose bounds are known before the run (numbers, CONSTs and sums
' of them, negative ones too) are static: ERASE zeroes their elements and
' keeps their bounds. An array with a variable bound is dynamic: ERASE
' removes it.
CONST top = 3
DIM k(1 TO top) AS INTEGER, m(-top TO -1)
k(3) = 7: m(-1) = 2.5
ERASE k, m
PRINT k(3); m(-1); LBOUND(m); UBOUND(k)
n = 4
DIM d(1 TO n)
d(4) = 1
ERASE d
ON ERROR GOTO gone
PRINT d(4)
PRINT "end"
END
gone:
PRINT "error"; ERR
RESUME NEXT
'>  0  0 -3  3
'> error 9
'> end
