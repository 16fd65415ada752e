' MATHLIB.BI - handy routines; '$INCLUDE this in your programs (1994)
DECLARE FUNCTION Avg! (a!(), n%)
DECLARE FUNCTION MaxOf! (a!(), n%)
DECLARE SUB Center (row%, text$)
DECLARE SUB SortUp (a!(), n%)

FUNCTION Avg! (a!(), n%)
    t! = 0
    FOR i% = 1 TO n%: t! = t! + a!(i%): NEXT
    Avg = t! / n%
END FUNCTION

FUNCTION MaxOf! (a!(), n%)
    m! = a!(1)
    FOR i% = 2 TO n%
        IF a!(i%) > m! THEN m! = a!(i%)
    NEXT
    MaxOf = m!
END FUNCTION

SUB Center (row%, text$)
    LOCATE row%, 41 - LEN(text$) \ 2: PRINT text$;
END SUB

SUB SortUp (a!(), n%)
    FOR i% = 1 TO n% - 1: FOR j% = i% + 1 TO n%
        IF a!(j%) < a!(i%) THEN SWAP a!(i%), a!(j%)
    NEXT j%, i%
END SUB
