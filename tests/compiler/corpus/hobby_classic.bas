10 REM TEMPS.BAS - temperatures of the week, the old way (1984)
20 DEF FNC(F) = (F - 32) * 5 / 9
30 DIM T(7), D$(7)
40 FOR I = 1 TO 7: READ D$(I), T(I): NEXT I
50 ? "DAY", "FAHR", "CELS"
60 FOR I = 1 TO 7
70 ? D$(I), T(I), INT(FNC(T(I)) * 10 + .5) / 10
80 NEXT I
90 H = 1: L = 1
100 FOR I = 2 TO 7
110 IF T(I) > T(H) THEN H = I
120 IF T(I) < T(L) THEN L = I
130 NEXT I
140 ? "WARMEST "; D$(H); ", COLDEST "; D$(L)
150 RESTORE 500
160 READ A$: ? "SOURCE: "; A$
170 ON 2 GOTO 180, 190
180 ? "NOT HERE"
190 ON ERROR GOTO 900
195 Z = T(8)
196 ? "DONE"
199 END
200 DATA MON, 61, TUE, 64, WED, 59, THU, 70, FRI, 68, SAT, 55, SUN, 57
500 DATA "WEATHER STATION 7"
900 IF ERL = 195 THEN ? "NO DAY 8 (ERROR"; ERR; "IN"; ERL; ")": RESUME NEXT
910 ? "ERROR"; ERR; "IN"; ERL: END
'> DAY           FAHR          CELS
'> MON            61            16.1
'> TUE            64            17.8
'> WED            59            15
'> THU            70            21.1
'> FRI            68            20
'> SAT            55            12.8
'> SUN            57            13.9
'> WARMEST THU, COLDEST SAT
'> SOURCE: WEATHER STATION 7
'> NO DAY 8 (ERROR 9 IN 195 )
'> DONE
