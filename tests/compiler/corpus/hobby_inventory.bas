' STOCK.BAS - a shop's stock list with reorder report (1995)
DECLARE SUB Add.Item (nm$, qty%, min.qty%, cost!)
DECLARE SUB Show.Reorder ()
DECLARE FUNCTION Stock.Value! ()
OPTION BASE 1
TYPE StockItem
    nm AS STRING * 10
    qty AS INTEGER
    minimum AS INTEGER
    cost AS SINGLE
END TYPE
DIM SHARED items(20) AS StockItem, item.count AS INTEGER
Add.Item "Nails", 500, 200, .02
Add.Item "Screws", 150, 200, .03
Add.Item "Hinges", 12, 10, 1.75
Add.Item "Glue", 3, 5, 4.2
Show.Reorder
PRINT USING "Stock value: $###.##"; Stock.Value
PRINT "Items:"; item.count; "first:"; LBOUND(items)

SUB Add.Item (nm$, qty%, min.qty%, cost!)
    item.count = item.count + 1
    items(item.count).nm = nm$
    items(item.count).qty = qty%
    items(item.count).minimum = min.qty%
    items(item.count).cost = cost!
END SUB

SUB Show.Reorder
    PRINT "Reorder:"
    FOR i% = 1 TO item.count
        IF items(i%).qty < items(i%).minimum THEN
            PRINT "  "; items(i%).nm; items(i%).minimum - items(i%).qty
        END IF
    NEXT
END SUB

FUNCTION Stock.Value!
    v! = 0
    FOR i% = 1 TO item.count
        v! = v! + items(i%).qty * items(i%).cost
    NEXT
    Stock.Value = v!
END FUNCTION
'> Reorder:
'>   Screws     50
'>   Glue       2
'> Stock value: $ 48.10
'> Items: 4 first: 1
