' HANGMAN.BAS - guess the word letter by letter, six misses allowed (1992)
DEFINT A-Z
FOR i = 1 TO 3: READ w$: NEXT        ' today's word is the third
shown$ = STRING$(LEN(w$), "-")
misses = 0: tried$ = ""
DO
    LOCATE 1, 1: PRINT "Word: "; shown$; "   Misses:"; misses
    k$ = UCASE$(INPUT$(1))
    IF INSTR(tried$, k$) = 0 THEN
        tried$ = tried$ + k$
        hit = 0
        FOR p = 1 TO LEN(w$)
            IF MID$(w$, p, 1) = k$ THEN MID$(shown$, p, 1) = k$: hit = -1
        NEXT
        IF NOT hit THEN misses = misses + 1
    END IF
LOOP UNTIL shown$ = w$ OR misses = 6
LOCATE 1, 1: PRINT "Word: "; shown$; "   Misses:"; misses
IF shown$ = w$ THEN PRINT "Saved! Letters tried: "; tried$ ELSE PRINT "Hanged. It was "; w$
DATA BASIC, SPRITE, KEYBOARD
'^ 101 97 107 97 121 122 98 111 114 100
'> Word: KEYBOARD   Misses: 1
'> Saved! Letters tried: EAKYZBORD
