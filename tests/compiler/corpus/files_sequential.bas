' Sequential files: PRINT # with its separators and USING, WRITE #, the
' old OPEN syntax for APPEND, and reading back with LINE INPUT #,
' INPUT # and EOF.
PRINT "free"; FREEFILE
OPEN "seq.txt" FOR OUTPUT AS #1
PRINT #1, "AB", "C"
PRINT #1, 1; -2; "x";
PRINT #1, "y"
WRITE #1, "a, b", 12, -0.5
CLOSE #1
OPEN "a", #1, "seq.txt"
PRINT #1, USING "##.##"; 3.14159; 2
CLOSE #1
OPEN "seq.txt" FOR INPUT AS #1
DO UNTIL EOF(1)
    LINE INPUT #1, l$
    PRINT "["; l$; "]"
LOOP
CLOSE #1

' Fields: blanks between numbers, a quoted text with a comma.
OPEN "seq.txt" FOR INPUT AS 1
LINE INPUT #1, l$
INPUT #1, p, q, r$
INPUT #1, a$, n, m
INPUT #1, x#, y%
PRINT p; q; r$; "|"; a$; n; m; "|"; x#; y%; EOF(1)
CLOSE

' A number ends at a letter and its field at the comma; an empty line
' reads as 0; an unquoted text loses its blanks.
OPEN "O", #2, "nums.txt"
PRINT #2, "12abc,5"
PRINT #2, "&HFF"
PRINT #2,
PRINT #2, "  spaced  , next"
CLOSE #2
OPEN "nums.txt" FOR INPUT AS #2
INPUT #2, a, b
INPUT #2, h&
INPUT #2, e
INPUT #2, s$, t$
PRINT a; b; h&; e; "["; s$; "]["; t$; "]"
CLOSE #2

' Ctrl+Z ends the data.
OPEN "z.txt" FOR OUTPUT AS #3
PRINT #3, "last"; CHR$(26); "hidden"
CLOSE #3
OPEN "z.txt" FOR INPUT AS #3
LINE INPUT #3, l$
PRINT l$; EOF(3)
CLOSE #3

' LOC counts 128-byte blocks; OUTPUT truncates; FREEFILE finds the gap.
OPEN "long.txt" FOR OUTPUT AS #1
PRINT #1, STRING$(298, "x")
OPEN "other.txt" FOR OUTPUT AS #3
PRINT LOC(1); LOF(1); FREEFILE
CLOSE
OPEN "long.txt" FOR OUTPUT AS #1
PRINT LOF(1); SEEK(1)
CLOSE

' The '#' may touch the keyword.
OPEN "t.txt" FOR OUTPUT AS #1
PRINT#1, "tight"; 5
WRITE#1, "w"
CLOSE#1
OPEN "t.txt" FOR INPUT AS#1
LINE INPUT#1, a$
INPUT#1, b$
PRINT a$; b$; EOF(1)
CLOSE
END
'> free 1
'> [AB            C]
'> [ 1 -2 xy]
'> ["a, b",12,-.5]
'> [ 3.14 2.00]
'>  1 -2 xy|a, b 12 -.5 | 3.14  2 -1
'>  12  5  255  0 [spaced][next]
'> last-1
'>  3  300  2
'>  0  1
'> tight 5 w-1
