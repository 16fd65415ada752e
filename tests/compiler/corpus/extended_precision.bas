' SINGLE and DOUBLE arithmetic works in extended precision (a 64-bit
' mantissa) and rounds once, where the value is stored, passed or used in
' its own type: step-by-step SINGLE rounding would print 20971520,
' 16777216, 1, 0 and -1 on the first five lines.
DECLARE SUB Show (v!)
n = 20: num& = n * (2 ^ n) + 1
PRINT num&
a! = 16777216: b& = a! + 1
PRINT b&
x! = 1 / 3: y# = x! * 3
PRINT y#
c& = (2 ^ 24 + 1) - 2 ^ 24
PRINT c&
z = .1
PRINT z * 10 = 1
' In its own type the value is a SINGLE: printed, passed, stored.
PRINT n * (2 ^ n) + 1
Show n * (2 ^ n) + 1
s! = n * (2 ^ n) + 1
PRINT s! - 20971520
' Beyond SINGLE's range on the way, back in it at the end.
PRINT 1E+30 * 1E+30 / 1E+30
END

SUB Show (v!)
    PRINT v!; v! - 20971520
END SUB
'>  20971521
'>  16777217
'>  1.000000029802322
'>  1
'>  0
'>  2.097152E+07
'>  2.097152E+07  0
'>  0
'>  1E+30
