' SELECT CASE with IS relations, lists, ranges and CASE ELSE, on numbers
' and on strings.
SUB classify (n AS INTEGER)
    SELECT CASE n
        CASE IS < 0: PRINT "negative"
        CASE 0: PRINT "zero"
        CASE 1, 3, 5: PRINT "odd small"
        CASE 6 TO 9: PRINT "six to nine"
        CASE ELSE: PRINT "other"
    END SELECT
END SUB

classify -4
classify 0
classify 3
classify 7
classify 2
classify 10
fruit$ = "pear"
SELECT CASE fruit$
    CASE "apple": PRINT "A"
    CASE "banana" TO "zucchini": PRINT "in range"
END SELECT
'> negative
'> zero
'> odd small
'> six to nine
'> other
'> other
'> in range
