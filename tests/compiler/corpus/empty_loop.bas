' A loop with nothing in it still reaches the statement hook: the key
' trap that ends the program runs while it spins. A DO with a condition
' and no body spins the same way until the trap changes what it tests.
ON KEY(1) GOSUB pressed
KEY(1) ON
PRINT "waiting"
DO WHILE presses% = 0
LOOP
PRINT "pressed"; presses%
DO
LOOP

pressed:
presses% = presses% + 1
IF presses% = 2 THEN PRINT "stopped": END
RETURN
'^ @waiting 15104 @pressed 15104
'> waiting
'> pressed 1
'> stopped
