' STARS.BAS - a starfield flying past in SCREEN 13 (1994). The stars come
' from a little random number generator of our own, so every run is the
' same; at the end the picture is read back to count what shows.
DEFLNG A-Z
CONST STARS = 40
DIM sx(STARS), sy(STARS), sz(STARS)
seed = 12345
SCREEN 13
FOR i = 1 TO STARS
    GOSUB nextrandom: sx(i) = seed MOD 200 - 100
    GOSUB nextrandom: sy(i) = seed MOD 160 - 80
    GOSUB nextrandom: sz(i) = seed MOD 90 + 10
NEXT
FOR frame = 1 TO 12
    FOR i = 1 TO STARS
        ' rub the star out, bring it nearer, draw it again (brighter near)
        PSET (160 + sx(i) * 64 \ sz(i), 100 + sy(i) * 64 \ sz(i)), 0
        sz(i) = sz(i) - 7
        IF sz(i) < 4 THEN sz(i) = sz(i) + 96
        PSET (160 + sx(i) * 64 \ sz(i), 100 + sy(i) * 64 \ sz(i)), 31 - sz(i) \ 8
    NEXT
NEXT
lit = 0: bright = 0: sum = 0
FOR y = 0 TO 199: FOR x = 0 TO 319
    c = POINT(x, y)
    IF c THEN lit = lit + 1: sum = sum + c: IF c > 26 THEN bright = bright + 1
NEXT x, y
SCREEN 0: WIDTH 80
PRINT "Stars shown:"; lit; " bright:"; bright; " colour sum:"; sum
END
nextrandom:
seed = (seed * 1103 + 12345) MOD 32768
RETURN
'> Stars shown: 26  bright: 2  colour sum: 597
