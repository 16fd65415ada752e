' Jumps to line numbers (GOTO, GOSUB, IF ... THEN 120, IF ... GOTO and
' RESTORE 200), block IF with ELSEIF and ELSE, LOOP WHILE, LOOP UNTIL and
' EXIT DO, EXIT SUB and EXIT FUNCTION, a SUB and a DEF FN that leave their
' parameters unused, and STOP, which ends the program as END does.
DECLARE FUNCTION firstdivisor (n)
DEF FNseven (x) = 7
10 n = 1
20 GOSUB 300
30 n = n + 1
40 IF n < 3 THEN 20
50 GOTO 70
60 PRINT "60 skipped"
70 IF n = 3 THEN 90 ELSE 80
80 PRINT "80 skipped"
90 IF n > 2 GOTO 110
100 PRINT "100 skipped"
110 PRINT "n ="; n
RESTORE 210
READ a$: PRINT a$
RESTORE 200
READ a$, b$: PRINT a$; " "; b$
RESTORE
READ a$: PRINT a$
FOR k = 1 TO 4
    IF k = 1 THEN
        PRINT " one";
    ELSEIF k = 2 THEN
        PRINT " two";
    ELSEIF k > 3 THEN
        PRINT " four";
    ELSE
        PRINT " else";
    END IF
NEXT
PRINT
i = 0
DO
    i = i + 1
LOOP WHILE i < 5
PRINT "loop while"; i
DO
    i = i - 2
LOOP UNTIL i < 0
PRINT "loop until"; i
DO
    i = i + 1
    IF i = 3 THEN EXIT DO
    PRINT "do"; i;
LOOP
PRINT
PRINT "exit do"; i
early 1
early 2
PRINT firstdivisor(35); firstdivisor(13)
ignore 1, "text"
PRINT "ignored"; FNseven(1)
STOP
PRINT "after stop"
END

190 DATA one ninety
200 DATA two hundred
210 DATA two ten

300 PRINT "gosub"; n
310 RETURN

SUB early (x)
    PRINT "sub"; x;
    IF x > 1 THEN EXIT SUB
    PRINT "went on";
    PRINT
END SUB

SUB ignore (a, t$)
END SUB

FUNCTION firstdivisor (n)
    firstdivisor = n
    FOR d = 2 TO n - 1
        IF n MOD d = 0 THEN firstdivisor = d: EXIT FUNCTION
    NEXT
END FUNCTION
'> gosub 1
'> gosub 2
'> n = 3
'> two ten
'> two hundred two ten
'> one ninety
'>  one two else four
'> loop while 5
'> loop until-1
'> do 0 do 1 do 2
'> exit do 3
'> sub 1 went on
'> sub 2  5  13
'> ignored 7
