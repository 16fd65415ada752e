' CALL INTERRUPT: the video BIOS scrolls a window, moves the cursor and
' reads it back, writes and reads characters with attributes and gives
' the mode; the keyboard BIOS reads the keys pressed; DOS gives the date
' DATE$ shows, the current drive and its version; the mouse driver is
' there; a service not given sets the carry flag and nothing else.
DIM r AS RegType
CLS
PRINT "AAAA"
PRINT "BBBB"
PRINT "CCCC"
' Rows 0 to 2, columns 0 to 3, up by one; the open row gets attribute 7.
r.ax = &H601: r.bx = &H700: r.cx = 0: r.dx = &H203
CALL INTERRUPT(&H10, r, r)
' The cursor to row 5, column 10 (counted from 0).
r.ax = &H200: r.bx = 0: r.dx = &H50A
CALL INTERRUPT(&H10, r, r)
PRINT "here";
r.ax = &H300: r.bx = 0
CALL INTERRUPT(&H10, r, r)
PRINT r.dx \ 256; r.dx AND 255
' Three stars with attribute &H1E at row 7, where the cursor stays.
LOCATE 7, 1
r.ax = &H900 + ASC("*"): r.bx = &H1E: r.cx = 3
CALL INTERRUPT(&H10, r, r)
LOCATE 7, 4: PRINT "!"
LOCATE 1, 1
r.ax = &H800: r.bx = 0
CALL INTERRUPT(&H10, r, r)
c = r.ax AND 255: a = r.ax \ 256
r.ax = &HF00
CALL INTERRUPT(&H10, r, r)
LOCATE 8, 1
PRINT "read "; CHR$(c); a; "mode"; r.ax AND 255; r.ax \ 256
PRINT "ready"
r.ax = 0
CALL INTERRUPT(&H16, r, r)
k1 = r.ax
r.ax = &H1000
CALL INTERRUPT(&H16, r, r)
PRINT "keys "; HEX$(k1); " "; HEX$(r.ax)
r.ax = &H2A00
CALL INTERRUPT(&H21, r, r)
y = r.cx: m = r.dx \ 256: d = r.dx AND 255
PRINT "date"; y = VAL(RIGHT$(DATE$, 4)); m = VAL(LEFT$(DATE$, 2)); d = VAL(MID$(DATE$, 4, 2))
r.ax = &H1900
CALL INTERRUPT(&H21, r, r)
drive$ = CHR$(65 + (r.ax AND 255))
r.ax = &H3000
CALL INTERRUPT(&H21, r, r)
PRINT "drive "; drive$; " dos"; r.ax AND 255
r.ax = 0
CALL INTERRUPT(&H33, r, r)
PRINT "mouse"; r.ax; r.bx
r.ax = &H3D00: r.bx = 99: r.flags = 0
CALL INTERRUPT(&H21, r, r)
PRINT "refused"; r.flags AND 1; HEX$(r.ax); r.bx
'^ @ready 97 15104
'> BBBB
'> CCCC
'>
'>
'>
'>           here 5  14
'> ***!
'> read B 7 mode 3  80
'> ready
'> keys 1E61 3B00
'> date-1 -1 -1
'> drive C dos 5
'> mouse-1  2
'> refused 1 3D00 99
