' HISCORE.BAS - the high-score table kept in a text file (1991)
DEFINT A-Z
DIM names$(1 TO 6), scores&(1 TO 6)
' a fresh table the first time
OPEN "SCORES.TXT" FOR OUTPUT AS #1
FOR i = 1 TO 5: READ n$, s&: WRITE #1, n$, s&: NEXT
CLOSE #1
' a new game is over: where does its score go?
INPUT "Your name"; me$
newscore& = 4200
OPEN "SCORES.TXT" FOR INPUT AS #1
count = 0
DO WHILE NOT EOF(1)
    count = count + 1
    INPUT #1, names$(count), scores&(count)
LOOP
CLOSE #1
count = count + 1: names$(count) = me$: scores&(count) = newscore&
FOR i = count TO 2 STEP -1
    IF scores&(i) > scores&(i - 1) THEN SWAP scores&(i), scores&(i - 1): SWAP names$(i), names$(i - 1)
NEXT
IF count > 5 THEN count = 5
OPEN "SCORES.TXT" FOR OUTPUT AS #1
FOR i = 1 TO count: WRITE #1, names$(i), scores&(i): NEXT
CLOSE #1
PRINT "HALL OF FAME"
OPEN "SCORES.TXT" FOR INPUT AS #1
FOR i = 1 TO count
    LINE INPUT #1, l$
    PRINT i; l$
NEXT
CLOSE #1
DATA "ACE", 9900, "BOB", 5000, "CY", 3100, "DEE", 2500, "ED", 100
'< Zoe
'> Your name? Zoe
'> HALL OF FAME
'>  1 "ACE",9900
'>  2 "BOB",5000
'>  3 "Zoe",4200
'>  4 "CY",3100
'>  5 "DEE",2500
