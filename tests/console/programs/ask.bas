' An interactive exchange: a prompt, an answer read, a reply.
INPUT "Your name"; n$
PRINT "Hello, "; n$
LINE INPUT "A line: "; l$
PRINT "["; l$; "]"
k$ = ""
DO
  k$ = INKEY$
LOOP UNTIL k$ <> ""
PRINT "key"; ASC(k$)
END
