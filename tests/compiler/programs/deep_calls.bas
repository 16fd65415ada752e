' Calls that nest without end, one kind chosen by the command line, and a
' deep but bounded one that must finish. Each endless kind must stop with
' "Out of stack space" before the stack runs out.
DECLARE FUNCTION Again& (level&)
DECLARE FUNCTION Sum# (n&)
DECLARE FUNCTION Shout$ (level&)
DECLARE SUB Descend (level&)
DECLARE FUNCTION Bounded# (n&)
DEF FNdown& (n&) = FNdown&(n& + 1) + 1

kind$ = COMMAND$
PRINT "start "; kind$
SELECT CASE kind$
    CASE "function": PRINT Again&(0)
    CASE "sub": Descend 0
    CASE "deffn": PRINT FNdown&(0)
    CASE "expression": PRINT Sum#(1)
    CASE "string": PRINT LEN(Shout$(0))
    CASE "bounded": PRINT "sum"; Bounded#(20000)
END SELECT
PRINT "never here"
END

FUNCTION Again& (level&)
    Again& = Again&(level& + 1)
END FUNCTION

SUB Descend (level&)
    depth& = level& + 1
    Descend depth&
END SUB

' The recursive call sits deep inside an expression of its own.
FUNCTION Sum# (n&)
    Sum# = ((n& * 2 + 1) / 3 + (Sum#(n& + 1) - n&) * 1.5) / (1 + n& MOD 7)
END FUNCTION

FUNCTION Shout$ (level&)
    Shout$ = "A" + Shout$(level& + 1) + CHR$(65 + level& MOD 26)
END FUNCTION

FUNCTION Bounded# (n&)
    IF n& = 0 THEN Bounded# = 0 ELSE Bounded# = n& + Bounded#(n& - 1)
END FUNCTION
