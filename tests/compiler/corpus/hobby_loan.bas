' LOAN.BAS - what a loan costs, month by month (1993)
principal# = 5000: rate# = .09# / 12: months% = 6
pay# = principal# * rate# / (1 - (1 + rate#) ^ -months%)
PRINT USING "Monthly payment: $$#,###.##"; pay#
PRINT "Month"; TAB(9); "Interest"; TAB(20); "Principal"; TAB(32); "Balance"
bal# = principal#: paid# = 0
FOR m% = 1 TO months%
    interest# = bal# * rate#
    bal# = bal# - (pay# - interest#)
    paid# = paid# + interest#
    PRINT USING "  ##    ####.##    #,###.##    #,###.##"; m%; interest#; pay# - interest#; ABS(bal#)
NEXT
PRINT USING "Total interest: ###.##"; paid#
'> Monthly payment:    $855.34
'> Month   Interest   Principal   Balance
'>    1      37.50      817.84    4,182.16
'>    2      31.37      823.98    3,358.18
'>    3      25.19      830.16    2,528.02
'>    4      18.96      836.38    1,691.63
'>    5      12.69      842.66      848.98
'>    6       6.37      848.98        0.00
'> Total interest: 132.07
