' SYSTEM ends the program as END does, also from inside a SUB: nothing
' after it runs.
PRINT "before"
finish
PRINT "never"

SUB finish
    PRINT "in finish"
    SYSTEM
    PRINT "never in finish"
END SUB
'> before
'> in finish
