' Prints, then fails in a later line; a question on the screen of a
' terminal may let it go on.
PRINT "before the error"
x = 10
ERROR 5
PRINT "went on after it"; x
END
