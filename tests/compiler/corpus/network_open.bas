' Opening network objects: a malformed text is error 5; a port outside
' 0 to 65535 or one nobody listens on gives 0 without an error; a host
' is found by trying ports, and its address names its port; a client's
' number is no host's (error 258).
ON ERROR GOTO trouble
' No address server is asked, whatever the environment says: the address
' is then 127.0.0.1 at once.
ENVIRON "FERIX_ADDRESS_SERVER="
PRINT OPENCLIENT("TCP/IP:1:127.0.0.1"); OPENCLIENT("tcp/ip:70000:127.0.0.1"); OPENHOST("TCP/IP:70000")
c& = OPENCLIENT("TCP/IP:80")
c& = OPENCLIENT(" TCP/IP:80:127.0.0.1")
h& = OPENHOST("TCP/IP:80:127.0.0.1")
h& = OPENHOST("UDP:80")
FOR port& = 23456 TO 23755
    h& = OPENHOST("TCP/IP:" + LTRIM$(STR$(port&)))
    IF h& THEN EXIT FOR
NEXT
PRINT "host"; h&
address$ = CONNECTIONADDRESS$(h&)
PRINT address$ = "TCP/IP:" + LTRIM$(STR$(port&)) + ":127.0.0.1"
PRINT "waiting"; OPENCONNECTION(h&)
c& = OPENCLIENT(address$)
PRINT "client"; c&
x& = OPENCONNECTION(c&)
a$ = CONNECTIONADDRESS$(c&)
FOR tries = 1 TO 1000
    s& = OPENCONNECTION(h&)
    IF s& THEN EXIT FOR
NEXT
PRINT "accepted"; s&
END

trouble:
PRINT "error"; ERR
RESUME NEXT
'>  0  0  0
'> error 5
'> error 5
'> error 5
'> error 5
'> host-2
'> -1
'> waiting 0
'> client-3
'> error 258
'> error 52
'> accepted-4
