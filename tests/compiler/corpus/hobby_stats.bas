' STATS.BAS - class test results, using MATHLIB (1994)
'$INCLUDE: 'include/mathlib.bi'
DIM score!(1 TO 8)
FOR i% = 1 TO 8: READ score!(i%): NEXT
CLS
Center 1, "TEST RESULTS"
LOCATE 3, 1
PRINT "Average:"; Avg(score!(), 8)
PRINT "Best:   "; MaxOf(score!(), 8)
SortUp score!(), 8
PRINT "Sorted:";
FOR i% = 1 TO 8: PRINT score!(i%);: NEXT
PRINT
DATA 67, 82, 91, 45, 78, 88, 73, 60
'>                                   TEST RESULTS
'>
'> Average: 73
'> Best:    91
'> Sorted: 45  60  67  73  78  82  88  91
