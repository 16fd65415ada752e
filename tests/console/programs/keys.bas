' Shows the codes INKEY$ gives for each key until Esc: one or two bytes.
PRINT "press keys"
DO
  k$ = INKEY$
  IF k$ <> "" THEN
    IF LEN(k$) = 2 THEN
      PRINT "extended"; ASC(MID$(k$, 2, 1))
    ELSE
      PRINT "key"; ASC(k$)
    END IF
  END IF
LOOP UNTIL k$ = CHR$(27)
PRINT "done"
END
