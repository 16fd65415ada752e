' RESUME runs the failing statement again once the handler has mended its
' cause; RESUME label goes on elsewhere; ERL names the line.
DIM a(1 TO 3)
k = 5
ON ERROR GOTO mend
a(k) = 7
PRINT "k ="; k; a(3)
ON ERROR GOTO elsewhere
ERROR 62
PRINT "not reached"
done:
PRINT "done"
END

mend:
k = 3
RESUME

elsewhere:
PRINT "error"; ERR; "in line"; ERL
RESUME done
'> k = 3  7
'> error 62 in line 9
'> done
