' Reads 255 keys with INKEY$ and prints the code of each.
FOR i = 1 TO 255
  DO
    k$ = INKEY$
  LOOP WHILE k$ = ""
  PRINT ASC(k$);
NEXT
PRINT
END
