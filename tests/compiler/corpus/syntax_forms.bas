' ? for PRINT, _ joining lines, periods in names, one name with several
' type letters, OPTION BASE, STRING * a CONST, LEN of records and numbers,
' USING after other items, and DECLAREs of procedures never written.
DECLARE SUB Show.Total (t!)
DECLARE SUB Unused ()
DECLARE FUNCTION Never% (x)
OPTION BASE 1
CONST NAMELEN = 8
TYPE Entry
    title AS STRING * NAMELEN
    qty AS INTEGER
    price AS DOUBLE
END TYPE
DIM item AS Entry, list(3) AS INTEGER
my.total = 0
item.title = "widget": item.qty = 3: item.price = 1.25
my.total = item.qty * item.price
? "total"; my.total; LBOUND(list); UBOUND(list)
? "sum"; 1 + _
    2 + _
    3
A = 1: A% = 2: A$ = "three": DIM A(2): A(1) = 4: DIM A$(2): A$(2) = "five"
? A; A%; A$; A(1); A$(2)
? LEN(item); LEN(item.title); LEN(A%); LEN(A); LEN(my.total#)
? "cost:"; USING "##.##"; item.price; my.total
Show.Total my.total
END

SUB Show.Total (t!)
    ? "show"; t!
END SUB
'> total 3.75  1  3
'> sum 6
'>  1  2 three 4 five
'>  18  8  2  4  8
'> cost: 1.25 3.75
'> show 3.75
