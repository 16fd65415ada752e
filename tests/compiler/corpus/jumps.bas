' Jumps between far places of the module: GOSUB from inside nested FOR
' loops, ON GOSUB and ON GOTO, a backward GOTO loop, RETURN to a label,
' RESUME NEXT and RESUME to a label. (Translated in parts of two
' statements as well, where each of these crosses between parts.)
total = 0
FOR i = 1 TO 3
    FOR j = 1 TO 2
        GOSUB addup
    NEXT j
NEXT i
PRINT "total"; total
FOR k = 1 TO 3
    ON k GOSUB one, two, three
NEXT
PRINT
n = 0
again:
n = n + 1
IF n < 4 THEN GOTO again
PRINT "n"; n
ON 2 GOTO wrong, right
wrong:
PRINT "wrong"
right:
PRINT "right"
GOSUB leave
PRINT "not printed"
back:
PRINT "back"
ON ERROR GOTO handler
DIM a(2)
a(5) = 1
PRINT "after"
ERROR 62
PRINT "skipped"
landed:
PRINT "landed"
END

addup:
total = total + i * j
RETURN

one:
PRINT "one";
RETURN
two:
PRINT " two";
RETURN
three:
PRINT " three";
RETURN

leave:
RETURN back

handler:
IF ERR = 9 THEN RESUME NEXT
RESUME landed
'> total 18
'> one two three
'> n 4
'> right
'> back
'> after
'> landed
