10 REM SORTREC.BAS - club members sorted by age, then by name (1989)
20 TYPE Member
30   nm AS STRING * 8
40   age AS INTEGER
50 END TYPE
60 DIM m(1 TO 6) AS Member
70 FOR I = 1 TO 6: READ m(I).nm, m(I).age: NEXT I
80 GOSUB 200
90 PRINT "By age:"
100 FOR I = 1 TO 6: PRINT m(I).nm; m(I).age: NEXT I
110 END
200 REM bubble sort: age, then name
210 FOR P = 1 TO 5
220   FOR I = 1 TO 6 - P
230     IF m(I).age > m(I + 1).age THEN SWAP m(I), m(I + 1): GOTO 250
240     IF m(I).age = m(I + 1).age AND m(I).nm > m(I + 1).nm THEN SWAP m(I), m(I + 1)
250   NEXT I
260 NEXT P
270 RETURN
300 DATA Tom, 34, Ann, 29, Bea, 34, Cal, 19, Dot, 29, Al, 34
'> By age:
'> Cal      19
'> Ann      29
'> Dot      29
'> Al       34
'> Bea      34
'> Tom      34
