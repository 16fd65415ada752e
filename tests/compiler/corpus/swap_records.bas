' SWAP of records, of record array elements, of fixed-length strings and
' of fields.
TYPE Player
    nm AS STRING * 6
    score AS LONG
END TYPE
DIM a AS Player, b AS Player, team(1 TO 2) AS Player
a.nm = "Ann": a.score = 10
b.nm = "Bob": b.score = 20
SWAP a, b
PRINT a.nm; a.score; b.nm; b.score
team(1) = a: team(2) = b
SWAP team(1), team(2)
PRINT team(1).nm; team(2).score
DIM f AS STRING * 4, g AS STRING * 4
f = "left": g = "rt"
SWAP f, g
PRINT "["; f; "]["; g; "]"
SWAP a.score, b.score
PRINT a.score; b.score
'> Bob    20 Ann    10
'> Ann    20
'> [rt  ][left]
'>  10  20
