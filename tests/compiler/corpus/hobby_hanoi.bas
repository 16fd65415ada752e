' HANOI.BAS - the towers of Hanoi, solved by a SUB that calls itself (1988)
DECLARE SUB Move (n%, from%, too%, via%)
DEFINT A-Z
DIM SHARED moves, shown
CLS
Move 4, 1, 3, 2
PRINT "Moves:"; moves; "(2^4 - 1 ="; 2 ^ 4 - 1; ")"

SUB Move (n, from, too, via)
    IF n = 0 THEN EXIT SUB
    Move n - 1, from, via, too
    moves = moves + 1
    IF shown < 6 THEN PRINT "Disc"; n; "from"; from; "to"; too: shown = shown + 1
    Move n - 1, via, too, from
END SUB
'> Disc 1 from 1 to 2
'> Disc 2 from 1 to 3
'> Disc 1 from 2 to 3
'> Disc 3 from 1 to 2
'> Disc 1 from 3 to 1
'> Disc 2 from 3 to 2
'> Moves: 15 (2^4 - 1 = 15 )
