' CALENDAR.BAS - a month on the screen (1993)
DECLARE FUNCTION DayOfWeek% (y%, m%, d%)
DECLARE FUNCTION DaysIn% (y%, m%)
DEFINT A-Z
y = 1996: m = 2
RESTORE names
FOR i = 1 TO m: READ month$: NEXT
CLS
title$ = month$ + STR$(y)
LOCATE 1, (22 - LEN(title$)) \ 2 + 1: PRINT title$
PRINT " Su Mo Tu We Th Fr Sa"
first = DayOfWeek(y, m, 1)
row = 3
FOR d = 1 TO DaysIn(y, m)
    col = (first + d - 1) MOD 7
    LOCATE row, col * 3 + 1: PRINT USING "###"; d;
    IF col = 6 THEN row = row + 1
NEXT
END
names:
DATA January, February, March, April, May, June
DATA July, August, September, October, November, December

' 0 for a Sunday (Zeller's rule, shifted)
FUNCTION DayOfWeek% (y%, m%, d%)
    yy = y%: mm = m%
    IF mm < 3 THEN mm = mm + 12: yy = yy - 1
    k = yy MOD 100: j = yy \ 100
    h = (d% + (13 * (mm + 1)) \ 5 + k + k \ 4 + j \ 4 + 5 * j) MOD 7
    DayOfWeek = (h + 6) MOD 7
END FUNCTION

FUNCTION DaysIn% (y%, m%)
    SELECT CASE m%
        CASE 4, 6, 9, 11: DaysIn = 30
        CASE 2
            IF (y% MOD 4 = 0 AND y% MOD 100 <> 0) OR y% MOD 400 = 0 THEN DaysIn = 29 ELSE DaysIn = 28
        CASE ELSE: DaysIn = 31
    END SELECT
END FUNCTION
'>     February 1996
'>  Su Mo Tu We Th Fr Sa
'>               1  2  3
'>   4  5  6  7  8  9 10
'>  11 12 13 14 15 16 17
'>  18 19 20 21 22 23 24
'>  25 26 27 28 29
