' BANNER.BAS - big letters from a 5 by 5 font kept in DATA (1986)
DEFINT A-Z
DIM font$(1 TO 3, 1 TO 5), letters$(1 TO 3)
FOR l = 1 TO 3
    READ letters$(l)
    FOR r = 1 TO 5: READ font$(l, r): NEXT
NEXT
msg$ = "HIH"
FOR r = 1 TO 5
    out$ = ""
    FOR p = 1 TO LEN(msg$)
        FOR l = 1 TO 3
            IF letters$(l) = MID$(msg$, p, 1) THEN EXIT FOR
        NEXT
        bits$ = font$(l, r)
        FOR b = 1 TO 5
            IF MID$(bits$, b, 1) = "1" THEN out$ = out$ + "#" ELSE out$ = out$ + " "
        NEXT
        out$ = out$ + SPACE$(2)
    NEXT
    PRINT RTRIM$(out$)
NEXT
PRINT STRING$(LEN(msg$) * 7 - 2, "=")
DATA H, 10001, 10001, 11111, 10001, 10001
DATA I, 11111, 00100, 00100, 00100, 11111
DATA O, 01110, 10001, 10001, 10001, 01110
'> #   #  #####  #   #
'> #   #    #    #   #
'> #####    #    #####
'> #   #    #    #   #
'> #   #  #####  #   #
'> ===================
