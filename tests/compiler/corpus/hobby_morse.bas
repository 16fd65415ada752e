' MORSE.BAS - text to Morse code, the code table in DATA (1989)
DEFINT A-Z
DIM code$(25)
FOR i = 0 TO 25: READ code$(i): NEXT
INPUT "Message"; m$
m$ = UCASE$(m$)
out$ = ""
FOR i = 1 TO LEN(m$)
    c$ = MID$(m$, i, 1)
    p = INSTR("ABCDEFGHIJKLMNOPQRSTUVWXYZ", c$)
    IF p THEN
        out$ = out$ + code$(p - 1) + " "
    ELSEIF c$ = " " THEN
        out$ = out$ + "/ "
    END IF
NEXT
PRINT RTRIM$(out$)
PRINT "Dots:"; CountOf(out$, "."); "Dashes:"; CountOf(out$, "-")
DATA .-, -..., -.-., -.., ., ..-., --., ...., .., .---, -.-, .-.., --
DATA -., ---, .--., --.-, .-., ..., -, ..-, ...-, .--, -..-, -.--, --..
FUNCTION CountOf (t$, c$)
    n = 0
    FOR k = 1 TO LEN(t$)
        IF MID$(t$, k, 1) = c$ THEN n = n + 1
    NEXT
    CountOf = n
END FUNCTION
'< SOS Help
'> Message? SOS Help
'> ... --- ... / .... . .-.. .--.
'> Dots: 16 Dashes: 6
