' RANDOM files: FIELD over the record buffer, LSET and RSET, PUT and GET
' by record number and in sequence, variables and strings in records,
' LOC, LOF and SEEK.
OPEN "people.dat" FOR RANDOM AS #1 LEN = 10
FIELD #1, 4 AS id$, 6 AS who$
PRINT LEN(id$); LEN(who$); ASC(id$)
LSET id$ = "AB"
RSET who$ = "Cy"
PUT #1, 1
LSET id$ = "DEFGHI"
LSET who$ = "Dora"
PUT #1
PRINT LOF(1); LOC(1); SEEK(1)
GET #1, 1
PRINT "["; id$; "]["; who$; "]"
GET #1
PRINT "["; id$; "]["; who$; "]"
GET #1, 3
PRINT ASC(id$); ASC(who$); LEN(who$)

' A variable smaller than the record moves on to the next record.
n% = -2
PUT #1, 3, n%
PRINT LOF(1); SEEK(1)
s$ = "abc"
PUT #1, 4, s$
t$ = ""
GET #1, 4, t$
m% = 0
GET #1, 3, m%
PRINT t$; LEN(t$); m%; LOF(1)
CLOSE #1

' The data is kept; a string bound to a closed file is left alone.
OPEN "people.dat" FOR RANDOM AS #2 LEN = 10
FIELD #2, 10 AS rec$
FOR i = 1 TO LOF(2) \ 10 - 1
    GET #2, i
    PRINT "["; rec$; "]"
NEXT
OPEN "people.dat" FOR RANDOM AS #1 LEN = 10
LSET id$ = "ZZ"
PUT #1, 1
GET #2, 1
PRINT "["; id$; "]"; ASC(rec$); LOF(2)
CLOSE

' Without LEN a record has 128 bytes.
OPEN "big.dat" FOR RANDOM AS #3
FIELD #3, 100 AS a$, 28 AS b$
PRINT LEN(a$) + LEN(b$)
CLOSE #3

' A record variable fills a record of its own length.
TYPE person
    nm AS STRING * 8
    age AS INTEGER
END TYPE
DIM p AS person, q AS person
OPEN "t.dat" FOR RANDOM AS #4 LEN = 10
p.nm = "Ann": p.age = 30
PUT #4, 2, p
GET #4, 2, q
PRINT "["; q.nm; "]"; q.age; LOF(4); SEEK(4)
CLOSE #4

' Numbers in fields: MKI$, MKL$, MKS$ and MKD$ make their bytes, CVI,
' CVL, CVS and CVD read them back.
OPEN "n.dat" FOR RANDOM AS #5 LEN = 18
FIELD #5, 2 AS i$, 4 AS l$, 4 AS s$, 8 AS d$
LSET i$ = MKI$(-300): LSET l$ = MKL$(70000): LSET s$ = MKS$(1.5): LSET d$ = MKD$(2.25)
PUT #5, 1
LSET i$ = "": LSET d$ = ""
GET #5, 1
PRINT CVI(i$); CVL(l$); CVS(s$); CVD(d$); ASC(MID$(l$, 3, 1)); LOF(5)
CLOSE #5
END
'>  4  6  0
'>  20  3  3
'> [AB  ][    Cy]
'> [DEFG][Dora  ]
'>  0  0  6
'>  22  4
'> abc 3 -2  35
'> [AB      Cy]
'> [DEFGDora  ]
'> [ZZ  ] 0  35
'>  128
'> [Ann     ] 30  20  3
'> -300  70000  1.5  2.25  1  18
