' Text and a drawing on a graphics screen: the terminal shows the text.
SCREEN 12
PRINT "text beside a drawing"
LINE (100, 200)-(500, 400), 4, BF
CIRCLE (320, 300), 50, 14
LOCATE 3, 1: PRINT "still text"
DO: LOOP WHILE INKEY$ = ""
END
