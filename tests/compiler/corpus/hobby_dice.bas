' DICE.BAS - throw two dice 600 times and draw what comes up (1988)
DEFINT A-Z
DIM counts(2 TO 12)
RANDOMIZE 7
FOR t = 1 TO 600
    a = INT(RND * 6) + 1: b = INT(RND * 6) + 1
    counts(a + b) = counts(a + b) + 1
NEXT
PRINT "Two dice, 600 throws"
best = 2
FOR s = 2 TO 12
    PRINT USING "## ### "; s; counts(s);
    PRINT STRING$(counts(s) \ 5, "*")
    IF counts(s) > counts(best) THEN best = s
NEXT
PRINT "Most often:"; best
'> Two dice, 600 throws
'>  2  20 ****
'>  3  23 ****
'>  4  42 ********
'>  5  61 ************
'>  6  99 *******************
'>  7 108 *********************
'>  8  81 ****************
'>  9  63 ************
'> 10  50 **********
'> 11  43 ********
'> 12  10 **
'> Most often: 7
