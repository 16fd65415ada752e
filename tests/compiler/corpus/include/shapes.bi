' Shapes: their FUNCTIONs, and the units they are measured in.
DECLARE FUNCTION Area! (w!, h!)
'$INCLUDE: 'units.bi'

FUNCTION Area! (w!, h!)
    Area = w! * h!
END FUNCTION
