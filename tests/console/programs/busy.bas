' Prints a line and then computes for a while without waiting: the line
' must reach the reader long before the end.
PRINT "ready"
t! = TIMER
DO
  n = n + 1
LOOP UNTIL TIMER - t! > 2 OR TIMER < t!
PRINT "finished"
