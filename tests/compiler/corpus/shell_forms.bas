' SHELL as a function gives the command's exit code, with its window
' shown or hidden; the statement waits unless NOWAIT is given; the hidden
' forms without a command are error 5.
ON ERROR GOTO trouble
PRINT SHELL("exit 3"); SHELL("true"); SHELL("false", HIDE)
code& = SHELL("sh -c " + CHR$(34) + "exit 12" + CHR$(34), HIDE)
PRINT "code"; code&
SHELL "exit 4", HIDE
SHELL "true", NOWAIT
SHELL "true", HIDE, NOWAIT
SHELL "", HIDE
SHELL , HIDE, NOWAIT
PRINT "done"
END

trouble:
PRINT "error"; ERR
RESUME NEXT
'>  3  0  1
'> code 12
'> error 5
'> error 5
'> done
