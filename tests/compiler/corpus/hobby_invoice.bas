' INVOICE.BAS - print an invoice from the parts list (1991)
DEFINT I
PRINT "ACME PARTS"; TAB(30); "INVOICE 1042"
PRINT STRING$(40, "-")
PRINT "Part"; TAB(16); "Qty"; TAB(22); "Price"; TAB(32); "Total"
total# = 0
FOR i = 1 TO 4
    READ part$, qty, price#
    amount# = qty * price#
    total# = total# + amount#
    PRINT part$; TAB(15); USING "####"; qty;
    PRINT TAB(21); USING "###.##"; price#;
    PRINT TAB(30); USING "#####.##"; amount#
NEXT
PRINT STRING$(40, "-")
PRINT "Subtotal"; TAB(30); USING "#####.##"; total#
tax# = total# * .08
PRINT "Tax 8%"; TAB(30); USING "#####.##"; tax#
PRINT "TOTAL"; TAB(29); USING "$$#####.##"; total# + tax#
DATA "Widget", 12, 1.25
DATA "Gadget", 3, 19.99
DATA "Sprocket", 100, .35
DATA "Flux capacitor", 1, 249.5
'> ACME PARTS                   INVOICE 1042
'> ----------------------------------------
'> Part           Qty   Price     Total
'> Widget          12    1.25      15.00
'> Gadget           3   19.99      59.97
'> Sprocket       100    0.35      35.00
'> Flux capacitor   1  249.50     249.50
'> ----------------------------------------
'> Subtotal                       359.47
'> Tax 8%                          28.76
'> TOTAL                          $388.23
