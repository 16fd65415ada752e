' ROMAN.BAS - Roman numerals both ways (1990)
DECLARE FUNCTION ToRoman$ (n%)
DECLARE FUNCTION FromRoman% (r$)
DEFINT A-Z
DIM nums(1 TO 6)
FOR i = 1 TO 6: READ nums(i): NEXT     ' ToRoman$ moves the DATA pointer
FOR i = 1 TO 6
    n = nums(i)
    r$ = ToRoman$(n)
    PRINT USING "#####  \          \"; n; r$;
    PRINT FromRoman(r$)
NEXT
DATA 4, 9, 14, 1990, 2024, 3999

FUNCTION ToRoman$ (n%)
    RESTORE values
    v = n%: out$ = ""
    FOR k = 1 TO 13
        READ amount, sym$
        WHILE v >= amount
            out$ = out$ + sym$: v = v - amount
        WEND
    NEXT
    ToRoman$ = out$
END FUNCTION

FUNCTION FromRoman% (r$)
    total = 0
    FOR k = 1 TO LEN(r$)
        this = INSTR("IVXLCDM", MID$(r$, k, 1))
        nxt = 0
        IF k < LEN(r$) THEN nxt = INSTR("IVXLCDM", MID$(r$, k + 1, 1))
        value = VAL(MID$("1    5    10   50   100  500  1000", (this - 1) * 5 + 1, 5))
        IF nxt > this THEN total = total - value ELSE total = total + value
    NEXT
    FromRoman = total
END FUNCTION
values:
DATA 1000, M, 900, CM, 500, D, 400, CD, 100, C, 90, XC
DATA 50, L, 40, XL, 10, X, 9, IX, 5, V, 4, IV, 1, I
'>     4  IV           4
'>     9  IX           9
'>    14  XIV          14
'>  1990  MCMXC        1990
'>  2024  MMXXIV       2024
'>  3999  MMMCMXCIX    3999
