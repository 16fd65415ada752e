' PHONES.BAS - a little phone book kept in a random-access file (1990)
TYPE PhoneEntry
    nm AS STRING * 12
    phone AS STRING * 9
    calls AS INTEGER
END TYPE
DIM e AS PhoneEntry
OPEN "PHONES.DAT" FOR RANDOM AS #1 LEN = LEN(e)
FOR i = 1 TO 4
    READ e.nm, e.phone, e.calls
    PUT #1, i, e
NEXT
CLOSE #1
' later: open it again and list it, counting the records from the size
OPEN "PHONES.DAT" FOR RANDOM AS #1 LEN = LEN(e)
n = LOF(1) \ LEN(e)
PRINT "Entries:"; n; " Record bytes:"; LEN(e)
FOR i = 1 TO n
    GET #1, i, e
    PRINT i; e.nm; e.phone; e.calls
NEXT
' one more call to Ada, written back in place
GET #1, 2, e
e.calls = e.calls + 1
PUT #1, 2, e
GET #1, 2, e
PRINT RTRIM$(e.nm); " now"; e.calls
CLOSE #1
DATA "Zed Brown", "555-0101", 3
DATA "Ada Lane", "555-0199", 12
DATA "Moe Park", "555-0142", 0
DATA "Ivy Chen", "555-0175", 7
'> Entries: 4  Record bytes: 23
'>  1 Zed Brown   555-0101  3
'>  2 Ada Lane    555-0199  12
'>  3 Moe Park    555-0142  0
'>  4 Ivy Chen    555-0175  7
'> Ada Lane now 13
