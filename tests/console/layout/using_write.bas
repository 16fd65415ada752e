' PRINT USING and WRITE, the way a small ledger program writes its rows.
PRINT USING "###.##"; 3.14159; -2.5; 1000.125
PRINT USING "Name: & Age: ##"; "Ann"; 42
PRINT USING "\  \|"; "abcdef"; "xy"
PRINT USING "**$#,###.##"; 1234.5
PRINT USING "+#.###^^^^"; 12345
PRINT "Total:"; : PRINT USING "#####"; 77
PRINT USING "!"; "yes"; "no"
PRINT USING "##.#  "; 1.25; 2.35; 9.95;
PRINT "<"
WRITE 1, "two", 3.5
WRITE "a,b", -7
WRITE
PRINT "done"
