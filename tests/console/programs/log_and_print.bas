' Writes a log file and prints numbered lines without end, until the
' reader of its output goes away.
OPEN ENVIRON$("CONSOLE_LOG") FOR OUTPUT AS #1
PRINT #1, "start"
i = 0
DO
  i = i + 1
  PRINT #1, "line"; i
  PRINT "line"; i
LOOP
