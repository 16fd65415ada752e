' ACCESS and lock clauses of OPEN, LOCK and UNLOCK of ranges, CLOSE of
' several numbers, and negative numbers (network connections) passed
' through GET, PUT, LOF, EOF and CLOSE.
ON ERROR GOTO failed
OPEN "shared.dat" FOR BINARY ACCESS READ WRITE SHARED AS #1
x$ = "abcdefgh"
PUT #1, 1, x$
OPEN "shared.dat" FOR BINARY ACCESS READ AS #2
y$ = SPACE$(2)
GET #2, 3, y$
PRINT y$;
PUT #2, 1, y$
CLOSE #2
PRINT

' Ranges: records or bytes from 1; a start or an end below 1 is refused.
LOCK #1, 3 TO 4
UNLOCK #1, 3 TO 4
LOCK #1
UNLOCK #1
LOCK 1, 2
UNLOCK #1, 2
LOCK #1, TO 6
UNLOCK #1, TO 6
LOCK #1, 0
LOCK #1, 1 TO 0
UNLOCK #1, TO 0
LOCK #5
PRINT

' Another opening that would read or write against a lock clause fails.
OPEN "shared.dat" FOR BINARY LOCK READ WRITE AS #3
OPEN "shared.dat" FOR INPUT ACCESS READ LOCK WRITE AS #4
OPEN "new.dat" FOR OUTPUT LOCK READ AS #5
OPEN "new.dat" FOR INPUT AS #6
PRINT FREEFILE;
CLOSE
PRINT FREEFILE;
OPEN "x.dat" FOR OUTPUT AS #2: OPEN "x.dat" FOR RANDOM AS #3
CLOSE 2, #3
CLOSE#4
PRINT FREEFILE

' No connection is open: a negative number names none.
a$ = "data": n% = 1
GET #-2, , a$
PUT -5, , n%
x = LOF(-2)
x = EOF(-3)
CLOSE -2
PRINT "["; a$; "]"; n%
END

failed:
PRINT ERR;
RESUME NEXT
'> cd 75
'>  5  5  5  52
'>  70  70  70  2  1  1
'>  52  52  52  52 [data] 1
