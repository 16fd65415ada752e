' ON KEY(n) GOSUB: F1 and a key that KEY 15 defines (the scan code of A,
' no shift) run their handlers between statements while their trap is on;
' KEY(1) STOP holds a press until KEY(1) ON runs it, and KEY(1) OFF lets F1
' through as an ordinary key. KEY 2 makes F2 type a text.
ON KEY(1) GOSUB functionkey
ON KEY(15) GOSUB letterkey
KEY 15, CHR$(0) + CHR$(&H1E)
KEY 2, "typed" + CHR$(13)
KEY(1) ON: KEY(15) ON
PRINT "traps on"
DO: LOOP UNTIL f1 = 2 AND la = 1
PRINT "hits"; f1; la
KEY(1) STOP
PRINT "stopped"
DO: LOOP UNTIL INKEY$ = "z"
PRINT "held"; f1
KEY(1) ON
PRINT "after on"; f1
KEY(1) OFF
PRINT "off"
DO: k$ = INKEY$: LOOP UNTIL k$ <> ""
PRINT "key"; LEN(k$); ASC(MID$(k$, 2))
LINE INPUT "line: "; t$
PRINT "["; t$; "]"
END

functionkey:
f1 = f1 + 1
RETURN

letterkey:
la = la + 1
RETURN
'^ @traps 15104 97 15104
'^ @stopped 15104 122
'^ @off 15104
'^ @line 15360
'> traps on
'> hits 2  1
'> stopped
'> held 2
'> after on 3
'> off
'> key 2  59
'> line: typed
'> [typed]
