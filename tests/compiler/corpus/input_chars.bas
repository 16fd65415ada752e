' INPUT$ takes keys without showing them, waiting for them (an extended
' key is two bytes: 0 and its scan code); from a file it takes bytes,
' line ends and commas too, and a file that ends first is error 62.
PRINT "keys:";
k$ = INPUT$(3)
PRINT "["; k$; "]";
f$ = INPUT$(2)
PRINT LEN(f$); ASC(f$); ASC(MID$(f$, 2))
OPEN "chars.txt" FOR OUTPUT AS #1
PRINT #1, "ab,c"
PRINT #1, "de";
CLOSE #1
OPEN "chars.txt" FOR INPUT AS #1
a$ = INPUT$(4, #1)
b$ = INPUT$(3, 1)
PRINT a$; LEN(b$); ASC(b$); ASC(MID$(b$, 2)); RIGHT$(b$, 1); EOF(1)
ON ERROR GOTO nomore
c$ = INPUT$(5, #1)
PRINT "after: ["; c$; "]"
CLOSE #1
OPEN "chars.txt" FOR BINARY AS #2
SEEK #2, 3
PRINT INPUT$(2, #2); LOC(2)
CLOSE #2
END
nomore:
PRINT "error"; ERR
RESUME NEXT
'^ 120 121 122 15104
'> keys:[xyz] 2  0  59
'> ab,c 3  13  10 d 0
'> error 62
'> after: []
'> ,c 4
