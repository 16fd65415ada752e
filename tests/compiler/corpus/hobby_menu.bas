' MENU.BAS - a boxed menu: arrows move the bar, Enter picks (1992)
DEFINT A-Z
DIM choice$(1 TO 4)
FOR i = 1 TO 4: READ choice$(i): NEXT
CLS
LOCATE 2, 5: PRINT "+" + STRING$(14, "-") + "+"
FOR i = 1 TO 4
    LOCATE 2 + i, 5: PRINT "| "; choice$(i); SPC(12 - LEN(choice$(i))); " |"
NEXT
LOCATE 7, 5: PRINT "+" + STRING$(14, "-") + "+"
sel = 1: GOSUB bar
DO
    k$ = INKEY$
    SELECT CASE k$
        CASE CHR$(0) + "H": IF sel > 1 THEN GOSUB unbar: sel = sel - 1: GOSUB bar
        CASE CHR$(0) + "P": IF sel < 4 THEN GOSUB unbar: sel = sel + 1: GOSUB bar
    END SELECT
LOOP UNTIL k$ = CHR$(13)
' the bar is found again from the screen: its colour is the one reversed
FOR r = 3 TO 6
    IF SCREEN(r, 7, 1) = &H70 THEN picked = r - 2
NEXT
LOCATE 9, 1: PRINT "You picked "; choice$(picked); " ("; picked; ")"
END
bar:
COLOR 0, 7: LOCATE 2 + sel, 7: PRINT choice$(sel); : COLOR 7, 0
RETURN
unbar:
COLOR 7, 0: LOCATE 2 + sel, 7: PRINT choice$(sel); : RETURN
DATA New game, Load game, Options, Quit
'^ 20480 20480 20480 20480 18432 13
'>
'>     +--------------+
'>     | New game     |
'>     | Load game    |
'>     | Options      |
'>     | Quit         |
'>     +--------------+
'>
'> You picked Options ( 3 )
