' A host, a client and the connection it accepts, on loopback. Each side
' PUTs a LONG and a string; the other polls LOF and takes them with GET.
' A DOUBLE with too few bytes waiting is left alone and EOF says so; a
' string takes every byte waiting. CLOSE of a host does nothing; a closed
' number is refused (error 52) and is handed out again; CLOSE without a
' number closes every stream.
ON ERROR GOTO trouble
FOR port& = 23756 TO 24055
    host& = OPENHOST("TCP/IP:" + LTRIM$(STR$(port&)))
    IF host& THEN EXIT FOR
NEXT
address$ = "TCP/IP:" + LTRIM$(STR$(port&)) + ":127.0.0.1"
client& = OPENCLIENT(address$)
FOR tries = 1 TO 5000
    guest& = OPENCONNECTION(host&)
    IF guest& THEN EXIT FOR
    LIMIT_RATE 1000
NEXT
PRINT host&; client&; guest&

number& = 123456789
greeting$ = "hello, host"
PUT #client&, , number&
PUT #client&, , greeting$
FOR tries = 1 TO 5000
    IF LOF(guest&) >= 15 THEN EXIT FOR
    LIMIT_RATE 1000
NEXT
PRINT LOF(guest&)
GET #guest&, , got&
PRINT got&; EOF(guest&); LOF(guest&)
GET #guest&, , text$
PRINT text$; LOF(guest&)

reply& = -42
PUT #guest&, , reply&
FOR tries = 1 TO 5000
    IF LOF(client&) >= 4 THEN EXIT FOR
    LIMIT_RATE 1000
NEXT
d# = 2.5
GET #client&, , d#
PRINT d#; EOF(client&); LOF(client&)
GET #client&, , back&
PRINT back&; EOF(client&); LOF(client&)
GET #client&, , nothing$
PRINT "["; nothing$; "]"; EOF(client&)
answer$ = "hi, client"
PUT #guest&, , answer$
FOR tries = 1 TO 5000
    IF LOF(client&) >= 10 THEN EXIT FOR
    LIMIT_RATE 1000
NEXT
GET #client&, , text$
PRINT text$

CLOSE #host&
PRINT "still a host"; OPENCONNECTION(host&)
x& = LOF(host&)
CLOSE #client&
x& = LOF(client&)
GET #client&, , text$
again& = OPENCLIENT(address$)
PRINT "again"; again&
CLOSE
x& = LOF(again&)
PUT #guest&, , answer$
PRINT "done"
END

trouble:
PRINT "error"; ERR
RESUME NEXT
'> -2 -3 -4
'>  15
'>  123456789  0  11
'> hello, host 0
'>  2.5 -1  4
'> -42  0  0
'> [] 0
'> hi, client
'> still a host 0
'> error 52
'> error 52
'> error 52
'> again-3
'> error 52
'> error 52
'> done
