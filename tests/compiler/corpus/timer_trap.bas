' ON TIMER with its GOSUB handler, dispatched between statements while the
' program sleeps; TIMER OFF stops it.
ON TIMER(1) GOSUB tick
TIMER ON
DO
    SLEEP 5
LOOP UNTIL ticks% >= 3
TIMER OFF
PRINT "ticks"; ticks%
END

tick:
ticks% = ticks% + 1
PRINT "tick"; ticks%
RETURN
'> tick 1
'> tick 2
'> tick 3
'> ticks 3
