' READ parses one DATA item at a time: quoted and bare strings, numbers by
' their types' rules, and failures that leave the item to be read again.
' A quote left open ends with its DATA line.
ON ERROR GOTO failed
READ n, s$, t$
PRINT n; "["; s$; "]["; t$; "]"
READ i%
READ w$
PRINT "["; w$; "]"; i%
READ h%, h&
PRINT h%; h&
READ e1, e2$, e3
PRINT e1; "["; e2$; "]"; e3
READ q$
PRINT "["; q$; "]"
READ c$, d$
PRINT c$; d$
READ big%
READ big&
PRINT big%; big&
RESTORE second
READ r$
PRINT r$;
RESTORE
READ n
PRINT n
RESTORE second
READ r$, r$, r$
PRINT "["; r$; "]"
RESTORE third
READ u$, v$
PRINT "["; u$; "]["; v$; "]"
END
failed:
PRINT "error"; ERR
RESUME NEXT
DATA 12,"A,B",X
DATA 1 2
DATA &HFFFF, &HFFFF
DATA 7,,9
DATA "AB"C,D
DATA 40000
third:
DATA "open, quote
DATA next
second:
DATA  spaced out  , z
'>  12 [A,B][X]
'> error 2
'> [1 2] 0
'> -1  65535
'>  7 [] 9
'> error 4
'> []
'> CD
'> error 6
'>  0  40000
'> spaced out 12
'> error 4
'> []
'> [open, quote][next]
