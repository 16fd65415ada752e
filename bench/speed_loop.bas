' The loop the speed benchmark paces: n& passes of an assignment and NEXT
' (the benchmark counts the statements a pass makes). It sets n& and runs
' the module.
FOR i& = 1 TO n&
    x# = x# + 1
NEXT
