' WORM.BAS - steer the worm to the food with the arrow keys; it grows by
' one for each bite and must not bite a wall or itself (1994). The screen
' is the playing field: SCREEN() says what is in a cell.
DEFINT A-Z
DIM bx(50), by(50)
CLS
FOR c = 1 TO 20: LOCATE 1, c: PRINT "#";: LOCATE 10, c: PRINT "#";: NEXT
FOR r = 2 TO 9: LOCATE r, 1: PRINT "#";: LOCATE r, 20: PRINT "#";: NEXT
READ fx, fy: LOCATE fy, fx: PRINT "*";
length = 1: bx(1) = 5: by(1) = 5: LOCATE 5, 5: PRINT "O";
dx = 1: dy = 0: score = 0
LOCATE 11, 1: PRINT "Score=" + LTRIM$(STR$(score))
DO
    k$ = INPUT$(1)
    IF k$ = CHR$(0) THEN
        SELECT CASE ASC(INPUT$(1))
            CASE 72: dx = 0: dy = -1
            CASE 80: dx = 0: dy = 1
            CASE 75: dx = -1: dy = 0
            CASE 77: dx = 1: dy = 0
        END SELECT
    END IF
    nx = bx(1) + dx: ny = by(1) + dy
    ahead = SCREEN(ny, nx)
    IF ahead = ASC("#") OR ahead = ASC("O") THEN EXIT DO
    IF ahead = ASC("*") THEN
        score = score + 1: length = length + 1
        READ fx, fy: LOCATE fy, fx: PRINT "*";
        LOCATE 11, 1: PRINT "Score=" + LTRIM$(STR$(score))
    ELSE
        LOCATE by(length), bx(length): PRINT " ";
    END IF
    FOR i = length TO 2 STEP -1: bx(i) = bx(i - 1): by(i) = by(i - 1): NEXT
    bx(1) = nx: by(1) = ny: LOCATE ny, nx: PRINT "O";
LOOP
LOCATE 12, 1: PRINT "Crashed! Length"; length
DATA 8, 5, 8, 8, 3, 8, 3, 3, 15, 3, 17, 7
'^ 120 120 19712 20480 20480 20480 @Score=2
'^ 19200 19200 19200 19200 19200 @Score=3
'^ 18432 18432 18432 18432 18432 @Score=4
'^ 19712 19712 19712 19712 19712 19712 19712 19712 19712 19712 19712 19712 @Score=5
'^ 19712 19712 19712 19712 19712
'> ####################
'> #                  #
'> #            OOOOOO#
'> #                  #
'> #                  #
'> #                  #
'> #               *  #
'> #                  #
'> #                  #
'> ####################
'> Score=5
'> Crashed! Length 6
