' SECRET.BAS - Caesar shift and an XOR key, shown in hex (1990)
DECLARE FUNCTION Caesar$ (t$, k%)
DEFINT A-Z
plain$ = "Meet me at Noon!"
c$ = Caesar$(plain$, 3)
PRINT c$
PRINT Caesar$(c$, -3)
key$ = "K3y"
x$ = ""
FOR i = 1 TO LEN(plain$)
    x$ = x$ + CHR$(ASC(MID$(plain$, i, 1)) XOR ASC(MID$(key$, (i - 1) MOD LEN(key$) + 1, 1)))
NEXT
FOR i = 1 TO 8: PRINT RIGHT$("0" + HEX$(ASC(MID$(x$, i, 1))), 2); " ";: NEXT
PRINT
back$ = ""
FOR i = 1 TO LEN(x$)
    back$ = back$ + CHR$(ASC(MID$(x$, i, 1)) XOR ASC(MID$(key$, (i - 1) MOD LEN(key$) + 1, 1)))
NEXT
PRINT back$; " "; OCT$(255); " "; HEX$(-1); " "; HEX$(65535&)

FUNCTION Caesar$ (t$, k)
    o$ = ""
    FOR i = 1 TO LEN(t$)
        c = ASC(MID$(t$, i, 1))
        IF c >= 65 AND c <= 90 THEN c = (c - 65 + k + 26) MOD 26 + 65
        IF c >= 97 AND c <= 122 THEN c = (c - 97 + k + 26) MOD 26 + 97
        o$ = o$ + CHR$(c)
    NEXT
    Caesar$ = o$
END FUNCTION
'> Phhw ph dw Qrrq!
'> Meet me at Noon!
'> 06 56 1C 3F 13 14 2E 13
'> Meet me at Noon! 377 FFFF FFFF
