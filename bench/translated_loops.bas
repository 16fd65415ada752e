' The loops of the translator's benchmarks; the benchmark sets mode% and n&
' and runs the module.
IF mode% = 1 THEN
    x# = 0
    FOR i& = 1 TO n&: x# = x# + i& * 2: NEXT
ELSE
    s$ = ""
    FOR i = 1 TO n&: s$ = s$ + CHR$(65 + i MOD 26): NEXT
END IF
