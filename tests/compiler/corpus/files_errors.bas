' The errors a program meets with files, trapped by ON ERROR and shown
' through ERR: the handler prints each code and goes on.
ON ERROR GOTO handler
OPEN "missing.txt" FOR INPUT AS #1
PRINT #5, "x"
OPEN "e.txt" FOR OUTPUT AS #0
OPEN "e.txt" FOR OUTPUT AS #1
OPEN "e.txt" FOR OUTPUT AS #1
PRINT #1, "only"
INPUT #1, a$
CLOSE #1
CLOSE #7
PRINT

' Reading past the end, and writing to a file opened for INPUT.
OPEN "e.txt" FOR INPUT AS #1
LINE INPUT #1, a$
PRINT a$; EOF(1);
INPUT #1, b$
LINE INPUT #1, b$
PRINT #1, "no"
PRINT "["; b$; "]"
CLOSE #1

' Records: FIELD overflow keeps the first field bound; bad record
' numbers, a zero length, a bad mode letter, an unopened number.
OPEN "r.dat" FOR RANDOM AS #2 LEN = 10
FIELD #2, 6 AS p$, 6 AS q$
PRINT LEN(p$); LEN(q$);
GET #2, 0
OPEN "x.dat" FOR RANDOM AS #3 LEN = 0
SEEK #2, 0
OPEN "Q", #3, "x.dat"
x = EOF(9)
GET #9, 1
PRINT

' The file system.
KILL "nothing*.txt"
NAME "nothing.txt" AS "other.txt"
MKDIR "sub"
MKDIR "sub"
CHDIR "nowhere"
RMDIR "nowhere"
RMDIR "sub"
RMDIR "sub"
PRINT

' INPUT # takes a number in the variable's type: too big for an INTEGER
' or a SINGLE is error 6 and leaves 0; INTEGER rounds half to even. An
' error ends the INPUT # statement, so each variable has its own here.
OPEN "n.txt" FOR OUTPUT AS #1
PRINT #1, "40000, 1E39, 2.5, 3.5, &HFFFF, 123456789012, 70000"
CLOSE #1
OPEN "n.txt" FOR INPUT AS #1
INPUT #1, i%
INPUT #1, s!
INPUT #1, j%: INPUT #1, k%: INPUT #1, h%: INPUT #1, d#: INPUT #1, l&
PRINT i%; s!; j%; k%; h%; d#; l&
CLOSE

' PRINT # USING: a value its field cannot take (error 13) leaves the
' text placed so far in the file, without a line end.
OPEN "u.txt" FOR OUTPUT AS #1
PRINT #1, USING "##"; 7; "x"
PRINT #1, "end"
CLOSE #1
OPEN "u.txt" FOR INPUT AS #1
LINE INPUT #1, l$
PRINT "["; l$; "]"
CLOSE
END

handler:
PRINT ERR;
RESUME NEXT
'>  53  52  52  55  54
'> only-1  62  62  54 []
'>  50  6  0  63  5  63  54  52  52
'>  53  53  75  76  76  76
'>  6  6  0  0  2  4 -1  123456789012  70000
'>  13 [ 7end]
