' DEF FN in both forms: the block form assigns its name, leaves early with
' EXIT DEF and keeps a STATIC of its own between calls; its parameters are
' its own and every other variable is the module's.
DEF FNsquare (x) = x * x
DEF FNclamp% (v%, lo%, hi%)
    STATIC calls%
    calls% = calls% + 1
    seen% = calls%
    FNclamp% = v%
    IF v% < lo% THEN FNclamp% = lo%: EXIT DEF
    IF v% > hi% THEN FNclamp% = hi%
END DEF
DEF FNlabel$ (n)
    IF n = 1 THEN
        FNlabel$ = "one"
        EXIT DEF
    END IF
    FNlabel$ = prefix$ + LTRIM$(STR$(n))
END DEF
prefix$ = "#"
v% = 99
PRINT FNsquare(3); FNsquare(1.5)
PRINT FNclamp%(-5, 0, 10); FNclamp%(50, 0, 10); FNclamp%(7, 0, 10)
PRINT "calls"; seen%; "v%"; v%
PRINT FNlabel$(1); " "; FNlabel$(12)
PRINT FNclamp%(FNsquare(4), 0, 20); seen%
'>  9  2.25
'>  0  10  7
'> calls 3 v% 99
'> one #12
'>  16  4
