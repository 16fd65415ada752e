' TYPIST.BAS - type the line as it is shown; each key counts (1990)
DEFINT A-Z
target$ = "the quick fox"
PRINT target$
typed$ = "": errors = 0
FOR i = 1 TO LEN(target$)
    k$ = INPUT$(1)
    IF k$ = MID$(target$, i, 1) THEN
        typed$ = typed$ + k$
    ELSE
        typed$ = typed$ + "_": errors = errors + 1
    END IF
    LOCATE 2, 1: PRINT typed$
NEXT
acc! = 100 * (LEN(target$) - errors) / LEN(target$)
PRINT USING "Errors: ##  Accuracy: ###.#%"; errors; acc!
'^ 116 104 101 32 113 117 105 99 107 32 102 112 120
'> the quick fox
'> the quick f_x
'> Errors:  1  Accuracy:  92.3%
