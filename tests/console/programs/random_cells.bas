' Rounds of random runs of characters in random colours (blinking too),
' each round over a random part of the screen, so that a refresh sends
' runs of changed cells between unchanged ones. At the end the page's
' own characters and attributes go to the file named by CELLS_FILE, one
' cell a line, and the program waits for a key.
RANDOMIZE 1234
CLS
FOR round = 1 TO 8
  FOR k = 1 TO 40
    LOCATE INT(RND * 25) + 1, INT(RND * 80) + 1
    COLOR INT(RND * 16) - 16 * (RND < .2), INT(RND * 8)
    s$ = ""
    FOR n = 1 TO INT(RND * 30) + 1
      DO
        c = INT(RND * 256)
      LOOP WHILE (c >= 7 AND c <= 13) OR (c >= 28 AND c <= 31)
      s$ = s$ + CHR$(c)
    NEXT
    PRINT s$;
  NEXT
  t = TIMER
  DO: LOOP WHILE TIMER - t < .1 AND TIMER >= t
NEXT
COLOR 7, 0
f$ = ENVIRON$("CELLS_FILE")
OPEN f$ + ".part" FOR OUTPUT AS #1
FOR r = 1 TO 25
  FOR c = 1 TO 80
    PRINT #1, SCREEN(r, c); SCREEN(r, c, 1)
  NEXT
NEXT
CLOSE #1
NAME f$ + ".part" AS f$
DO: LOOP UNTIL INKEY$ <> ""
END
