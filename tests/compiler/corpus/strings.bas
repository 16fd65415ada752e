' The string functions, and MID$ as a statement.
s$ = "Hello, World"
PRINT LEN(s$); LEFT$(s$, 5); RIGHT$(s$, 5); MID$(s$, 8, 3)
PRINT INSTR(s$, "o"); INSTR(6, s$, "o"); UCASE$(s$); LCASE$("ABC")
PRINT "["; LTRIM$("  x "); "]["; RTRIM$(" y  "); "]"
PRINT STR$(42); VAL("3.5") * 2; ASC("A"); CHR$(66); STRING$(3, "*"); SPACE$(2); "|"
MID$(s$, 1, 5) = "Jelly"
PRINT s$
'>  12 HelloWorldWor
'>  5  9 HELLO, WORLDabc
'> [x ][ y]
'>  42 7  65 B***  |
'> Jelly, World
