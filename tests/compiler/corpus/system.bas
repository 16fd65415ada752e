' ENVIRON and ENVIRON$, the forms of DATE$ and TIME$, and POKE into the
' text page through DEF SEG.
ENVIRON "FERIX_CORPUS=feast"
PRINT ENVIRON$("FERIX_CORPUS")
PRINT "["; ENVIRON$("FERIX_NOT_SET"); "]"
PRINT LEN(DATE$); MID$(DATE$, 3, 1); LEN(TIME$); MID$(TIME$, 3, 1)
DEF SEG = &HB800
POKE 0, 65
DEF SEG
'> Aeast
'> []
'>  10 - 8 :
