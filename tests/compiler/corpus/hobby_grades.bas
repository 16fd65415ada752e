' GRADES.BAS - term grades per pupil, MATHLIB again (1994)
REM $INCLUDE: 'include/MathLib.BI'
DIM marks!(1 TO 4)
Center 1, "TERM GRADES"
LOCATE 2, 1
FOR p% = 1 TO 3
    READ who$
    FOR k% = 1 TO 4: READ marks!(k%): NEXT
    a! = Avg(marks!(), 4)
    IF a! >= 80 THEN g$ = "A" ELSE IF a! >= 65 THEN g$ = "B" ELSE g$ = "C"
    PRINT who$; TAB(10); a!; TAB(20); g$; TAB(24); "top"; MaxOf(marks!(), 4)
NEXT
DATA Dana, 90, 85, 77, 92
DATA Lee, 60, 71, 66, 70
DATA Sam, 55, 62, 48, 59
'>                                    TERM GRADES
'> Dana      86       A   top 92
'> Lee       66.75    B   top 71
'> Sam       56       C   top 62
