DECLARE FUNCTION Perimeter! (w!, h!)
FUNCTION Perimeter! (w!, h!)
    Perimeter = 2 * (w! + h!)
END FUNCTION
