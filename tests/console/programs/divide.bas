' A division by zero: a critical error, the end at once.
PRINT "dividing"
a = 0
PRINT 1 / a
PRINT "never"
