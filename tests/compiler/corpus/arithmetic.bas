' Integer division and MOD of negative numbers, powers, logical operators
' on integers, relations as truth values, string comparison of different
' lengths, and rounding.
PRINT 7 \ 2; -7 \ 2; 7 MOD 3; -7 MOD 3; 7 MOD -3
PRINT 2 ^ 10; -2 ^ 2; 10 / 4
PRINT 5 AND 3; 5 OR 3; 5 XOR 3; NOT 0; NOT 5
PRINT (3 > 2); (3 < 2); 1 + 2 * 3; (1 + 2) * 3
PRINT "abc" < "abd"; "ab" < "abc"; "b" > "abc"; "A" = "a"
a% = 32767: PRINT a%; CLNG(a%) + 1
PRINT CINT(2.5); CINT(3.5); INT(-2.5); FIX(-2.5)
'>  3 -3  1 -1  1
'>  1024 -4  2.5
'>  1  7  6 -1 -6
'> -1  0  7  9
'> -1 -1 -1  0
'>  32767  32768
'>  2  4 -3 -2
