' The loops of the translator's benchmarks; the benchmark sets mode% and n&
' and runs the module.
DIM grid#(1 TO 100, 1 TO 100)
IF mode% = 1 THEN
    x# = 0
    FOR i& = 1 TO n&: x# = x# + i& * 2: NEXT
ELSEIF mode% = 3 THEN
    ' Every element of a two-dimensional array, n& times.
    FOR k& = 1 TO n&: FOR j% = 1 TO 100: FOR i% = 1 TO 100
        grid#(i%, j%) = grid#(i%, j%) + 1
    NEXT i%, j%, k&
ELSE
    s$ = ""
    FOR i = 1 TO n&: s$ = s$ + CHR$(65 + i MOD 26): NEXT
END IF
