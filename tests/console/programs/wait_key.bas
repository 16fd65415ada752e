' Prints and waits for a key in a loop, for resizes and Ctrl+C.
PRINT "waiting"
n = 0
DO
  n = n + 1
  LOCATE 3, 1: PRINT "pass"; n MOD 10
  SLEEP 1
LOOP UNTIL INKEY$ = "q"
END
