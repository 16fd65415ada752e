' MAZE.BAS - walk the @ out of the maze with the arrow keys (1993)
' Esc gives up.
DEFINT A-Z
DIM maze$(1 TO 7)
FOR r = 1 TO 7: READ maze$(r): NEXT
CLS
FOR r = 1 TO 7: LOCATE r, 1: PRINT maze$(r);: NEXT
px = 2: py = 2: moves = 0
LOCATE py, px: PRINT "@";
DO
    k$ = INKEY$
    IF LEN(k$) = 2 THEN
        dx = 0: dy = 0
        SELECT CASE ASC(RIGHT$(k$, 1))
            CASE 72: dy = -1
            CASE 80: dy = 1
            CASE 75: dx = -1
            CASE 77: dx = 1
        END SELECT
        IF MID$(maze$(py + dy), px + dx, 1) <> "#" THEN
            LOCATE py, px: PRINT " ";
            px = px + dx: py = py + dy: moves = moves + 1
            LOCATE py, px: PRINT "@";
        END IF
    END IF
LOOP UNTIL MID$(maze$(py), px, 1) = "E" OR k$ = CHR$(27)
LOCATE 9, 1: PRINT "Out in"; moves; "moves."
END
DATA "#########"
DATA "#  #    #"
DATA "## # ## #"
DATA "#    #  #"
DATA "# ####  #"
DATA "#      E#"
DATA "#########"
'^ 19712 20480 120 20480 20480 19200 20480 20480 19712 19712 19712 19712 19712 19712
'> #########
'> #  #    #
'> ## # ## #
'> #    #  #
'> # ####  #
'> #      @#
'> #########
'>
'> Out in 12 moves.
