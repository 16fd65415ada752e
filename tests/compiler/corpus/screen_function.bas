' SCREEN(row, column) reads a character back from the page, SCREEN(row,
' column, 1) its colour; a graphics page is read by the glyphs drawn.
CLS
LOCATE 3, 5: COLOR 14, 1: PRINT "Hi";
COLOR 7, 0
c = SCREEN(3, 5): a = SCREEN(3, 6, 1): i$ = CHR$(SCREEN(3, 6)): sp = SCREEN(3, 7)
ON ERROR GOTO bad
z = SCREEN(0, 1)
SCREEN 13
LOCATE 2, 3: COLOR 5: PRINT "Q";
g = SCREEN(2, 3): gc = SCREEN(2, 3, 1): blank = SCREEN(1, 1)
SCREEN 0
PRINT c; i$; a; sp; g; gc; blank; "error"; e
END
bad:
e = ERR
RESUME NEXT
'>  72 i 30  32  81  5  32 error 5
