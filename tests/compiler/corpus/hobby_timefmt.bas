' LAPTIMES.BAS - lap times from seconds to m:ss.t, and the best lap (1992)
DECLARE FUNCTION Clock$ (t!)
best! = 1E+30: total! = 0
FOR lap% = 1 TO 5
    READ t!
    total! = total! + t!
    IF t! < best! THEN best! = t!: bestlap% = lap%
    PRINT "Lap"; lap%; TAB(10); Clock$(t!); TAB(20); Clock$(total!)
NEXT
PRINT "Best: lap"; bestlap%; "in "; Clock$(best!)
PRINT USING "Average ##.## s"; total! / 5
DATA 83.4, 79.96, 81.2, 125, 79.9

FUNCTION Clock$ (t!)
    tenths& = CLNG(t! * 10)
    m& = tenths& \ 600
    s& = (tenths& \ 10) MOD 60
    Clock$ = LTRIM$(STR$(m&)) + ":" + RIGHT$("0" + LTRIM$(STR$(s&)), 2) + "." + LTRIM$(STR$(tenths& MOD 10))
END FUNCTION
'> Lap 1    1:23.4    1:23.4
'> Lap 2    1:20.0    2:43.4
'> Lap 3    1:21.2    4:04.6
'> Lap 4    2:05.0    6:09.6
'> Lap 5    1:19.9    7:29.5
'> Best: lap 5 in 1:19.9
'> Average 89.89 s
