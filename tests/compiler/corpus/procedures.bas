' DEFINT, CONST, a recursive FUNCTION, REDIM of a shared array in a SUB,
' GOSUB inside a SUB, the DO and WHILE loops, ON GOSUB, DEF FN, READ and
' RESTORE.
DEFINT A-Z
CONST LIMIT = 5
DECLARE FUNCTION fact& (n)
DIM SHARED values(1 TO 2)
DEF FNtwice (v) = v * 2
PRINT fact&(10)
CALL grow
PRINT UBOUND(values); values(4)
CALL helper
i = 0
DO WHILE i < LIMIT
    i = i + 1
LOOP
PRINT "i ="; i
DO
    i = i - 2
LOOP UNTIL i < 0
PRINT "i ="; i
WHILE i < 3: i = i + 1: WEND
PRINT FNtwice(i)
FOR k = 1 TO 3
    ON k GOSUB one, two, three
NEXT
PRINT
RESTORE more
READ a$, n
PRINT a$; n
END

one: PRINT "one";: RETURN
two: PRINT "two";: RETURN
three: PRINT "three";: RETURN
DATA skipped
more:
DATA "hello, world", 42

FUNCTION fact& (n)
    IF n <= 1 THEN fact& = 1 ELSE fact& = n * fact&(n - 1)
END FUNCTION

SUB grow
    REDIM values(1 TO 4)
    values(4) = 7
END SUB

SUB helper
    GOSUB inner
    PRINT "back in helper"
    EXIT SUB
inner:
    PRINT "in inner"
    RETURN
END SUB
'>  3628800
'>  4  7
'> in inner
'> back in helper
'> i = 5
'> i =-1
'>  6
'> onetwothree
'> hello, world 42
