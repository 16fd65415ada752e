' A test card for the window's scaling: stripes, a frame, circles and a
' caption on a 640 x 480 screen, then a wait for a key.
SCREEN 12
FOR x = 0 TO 639 STEP 8
    LINE (x, 0)-(x + 3, 479), (x \ 8) MOD 16, BF
NEXT x
LINE (20, 20)-(619, 459), 15, B
FOR r = 10 TO 200 STEP 19
    CIRCLE (320, 240), r, r MOD 15 + 1
NEXT r
PSET (0, 0), 14
PSET (639, 479), 12
LOCATE 2, 30
PRINT "TEST CARD"
DO
LOOP WHILE INKEY$ = ""
END
