' QUEENS.BAS - six queens on a six by six board, by backtracking (1990)
DECLARE SUB Place (row%)
DEFINT A-Z
CONST N = 6
DIM SHARED col(1 TO N), solutions, first$
Place 1
PRINT "Solutions:"; solutions
PRINT "First: "; first$
FOR r = 1 TO N
    PRINT STRING$(VAL(MID$(first$, r, 1)) - 1, "."); "Q"; STRING$(N - VAL(MID$(first$, r, 1)), ".")
NEXT

SUB Place (row)
    IF row > N THEN
        solutions = solutions + 1
        IF solutions = 1 THEN
            FOR r = 1 TO N: first$ = first$ + LTRIM$(STR$(col(r))): NEXT
        END IF
        EXIT SUB
    END IF
    FOR c = 1 TO N
        ok = -1
        FOR r = 1 TO row - 1
            IF col(r) = c OR ABS(col(r) - c) = row - r THEN ok = 0: EXIT FOR
        NEXT
        IF ok THEN col(row) = c: Place row + 1
    NEXT
END SUB
'> Solutions: 4
'> First: 246135
'> .Q....
'> ...Q..
'> .....Q
'> Q.....
'> ..Q...
'> ....Q.
