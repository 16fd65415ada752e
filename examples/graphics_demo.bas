' Graphics demo: a sunny afternoon drawn with LINE, CIRCLE, PAINT and DRAW,
' and a ball that bounces across the sky, moved with GET and PUT in XOR
' mode so that the sky comes back wherever it has been. Any key stops it.
SCREEN 12
CLS

' Sky and meadow: two filled boxes.
LINE (0, 16)-(639, 319), 1, BF
LINE (0, 320)-(639, 479), 2, BF

' A rainbow behind everything: half circles, three pixels of each colour.
FOR band = 0 TO 5
    READ colour
    FOR ring = 0 TO 2
        CIRCLE (320, 320), 150 - band * 3 - ring, colour, 0, 3.14159265
    NEXT ring
NEXT band
DATA 4, 12, 14, 11, 9, 5

' The sun: a circle filled with PAINT, and twelve rays.
CIRCLE (570, 180), 35, 14
PAINT (570, 180), 14, 14
FOR ray = 0 TO 11
    angle = ray * 3.14159265 / 6
    LINE (570 + 45 * COS(angle), 180 + 45 * SIN(angle))-(570 + 65 * COS(angle), 180 + 65 * SIN(angle)), 14
NEXT ray

' A house drawn with DRAW: the walls, then the roof (E and F are the
' diagonals), each filled by DRAW's own P command.
DRAW "BM80,320 C15 U100 R140 D100 L140"
DRAW "BM80,220 E70 F70"
DRAW "BM120,300 P4,15"
DRAW "BM150,200 P12,15"
LINE (135, 280)-(165, 319), 6, BF
LINE (95, 240)-(125, 265), 11, BF
LINE (175, 240)-(205, 265), 11, BF
LINE (95, 240)-(125, 265), 15, B
LINE (175, 240)-(205, 265), 15, B

' A fence of boxes and a rail, and a dotted path with a line style.
FOR post = 240 TO 390 STEP 15
    LINE (post, 290)-(post + 8, 319), 15, B
NEXT post
LINE (240, 300)-(398, 300), 7
LINE (320, 479)-(300, 330), 14, , &HCCCC

' A tree: a trunk and a round crown filled up to its outline.
LINE (430, 260)-(450, 319), 6, BF
CIRCLE (440, 230), 40, 10
PAINT (440, 215), 2, 10

' A star of five strokes; the pen turns 144 degrees between them, its
' angle read from a variable through VARPTR$.
DRAW "BM40,60"
FOR stroke = 0 TO 4
    turn% = stroke * 144
    DRAW "C15 TA=" + VARPTR$(turn%) + " U40"
NEXT stroke
DRAW "TA0"

' The ball: drawn on a black patch, taken into an array with GET, and the
' patch painted over again.
DIM ball(1 TO 150) AS INTEGER
LINE (600, 440)-(623, 463), 0, BF
CIRCLE (611, 451), 10, 15
PAINT (611, 451), 13, 15
GET (600, 440)-(623, 463), ball
LINE (600, 440)-(623, 463), 2, BF

COLOR 15
LOCATE 1, 1
PRINT "Ferix graphics demo: LINE, CIRCLE, PAINT, DRAW, GET and PUT. Any key stops.";

' Each pass shows the ball, waits for the next frame (limit_rate holds the
' loop to 30 passes a second and sleeps the rest), then takes the ball off
' with a second XOR, which brings the sky back, and moves it on.
x = 20: y = 40: dx = 4: dy = 2
DO
    PUT (x, y), ball, XOR
    limit_rate 30
    key$ = INKEY$
    PUT (x, y), ball, XOR
    x = x + dx: y = y + dy
    IF x < 0 OR x > 616 THEN dx = -dx: x = x + 2 * dx
    IF y < 20 OR y > 90 THEN dy = -dy: y = y + 2 * dy
LOOP WHILE key$ = ""
END
