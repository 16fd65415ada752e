' FOR with positive, negative and floating steps, a body that changes its
' counter, a loop that never runs, and EXIT FOR from a nested loop.
FOR i% = 1 TO 3: PRINT i%;: NEXT
PRINT
FOR i% = 10 TO 1 STEP -3: PRINT i%;: NEXT i%
PRINT
FOR x! = 0 TO 1 STEP .25: PRINT x!;: NEXT
PRINT
FOR i% = 1 TO 10: PRINT i%;: i% = i% + 2: NEXT
PRINT
FOR i% = 5 TO 1: PRINT "never": NEXT
PRINT "after"; i%
FOR i% = 1 TO 3
    FOR j% = 1 TO 3
        IF j% = 2 THEN EXIT FOR
        PRINT i% * 10 + j%;
    NEXT j%
NEXT i%
PRINT
'>  1  2  3
'>  10  7  4  1
'>  0  .25  .5  .75  1
'>  1  4  7  10
'> after 5
'>  11  21  31
