' A condition is true when its value is not zero, tested in the value's own
' type: .4 and 1D-300 are true, a DOUBLE of 3E9 tests without an overflow.
' NOT, AND and OR still work on integers: NOT -.6 is NOT -1, and .4 AND 1
' is 0 AND 1.
ON ERROR GOTO trouble
IF .4 THEN PRINT "if .4" ELSE PRINT "if .4 wrong"
x! = .25
IF x! THEN PRINT "if x!"
IF 1D-300 THEN PRINT "if 1D-300"
IF 0! THEN PRINT "0! wrong" ELSE PRINT "else 0!"
IF x! - .25 THEN PRINT "x!-.25 wrong" ELSE PRINT "else x!-.25"
IF 0 THEN
    PRINT "block wrong"
ELSEIF .1 THEN
    PRINT "elseif .1"
ELSE
    PRINT "else wrong"
END IF
d# = 3E+09
n% = 0
WHILE d#
    n% = n% + 1
    d# = d# - 1.5E+09
WEND
PRINT "while"; n%
d# = -3E+09
DO WHILE d#
    d# = d# + 1.5E+09
    n% = n% + 1
LOOP
PRINT "do while"; n%
DO UNTIL .4
    PRINT "until wrong"
    EXIT DO
LOOP
y! = 1
DO
    y! = y! - .25
LOOP WHILE y!
PRINT "loop while"; y!
y! = 0
DO
    y! = y! + 1
LOOP UNTIL y! / 4
PRINT "loop until"; y!
IF NOT -.6 THEN PRINT "not wrong" ELSE PRINT "not -.6 is"; NOT -.6
IF .4 AND 1 THEN PRINT "and wrong" ELSE PRINT ".4 and 1 is"; .4 AND 1
IF .4 OR .4 THEN PRINT "or wrong" ELSE PRINT ".4 or .4 is"; .4 OR .4
PRINT "done"
END

trouble:
PRINT "error"; ERR
RESUME NEXT
'> if .4
'> if x!
'> if 1D-300
'> else 0!
'> else x!-.25
'> elseif .1
'> while 2
'> do while 4
'> loop while 0
'> loop until 1
'> not -.6 is 0
'> .4 and 1 is 0
'> .4 or .4 is 0
'> done
