' DEFDBL and DEFSTR, EQV and IMP, hexadecimal constants, SWAP, bounds and
' ERASE, a STATIC local, BYVAL beside a reference, and ON GOTO.
DEFDBL D
DEFSTR T
d = 1 / 3
t = "text"
PRINT d; t
PRINT 5 EQV 3; 5 IMP 3; &HFF; &H7FFF + 1&
a% = 1: b% = 2: SWAP a%, b%: PRINT a%; b%
DIM nums(-2 TO 2) AS INTEGER
FOR k% = -2 TO 2: nums(k%) = k% * k%: NEXT
PRINT LBOUND(nums); UBOUND(nums); nums(-2)
ERASE nums
PRINT nums(-2)
FOR k% = 1 TO 3: bump: NEXT
PRINT
x% = 1: y% = 1: change x%, y%: PRINT x%; y%
n = 2
ON n GOTO first, second
PRINT "fell through"
first: PRINT "first": GOTO after
second: PRINT "second"
after:
END

SUB bump
    STATIC calls AS INTEGER
    calls = calls + 1
    PRINT calls;
END SUB

SUB change (BYVAL v AS INTEGER, w AS INTEGER)
    v = v + 100
    w = w + 100
END SUB
'>  .3333333333333333 text
'> -7 -5  255  32768
'>  2  1
'> -2  2  4
'>  0
'>  1  2  3
'>  1  101
'> second
