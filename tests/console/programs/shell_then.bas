' A command run on the terminal between two screens of the program.
PRINT "before the command"
SHELL "echo the command ran > " + ENVIRON$("CONSOLE_MARK")
PRINT "after the command"
DO: LOOP WHILE INKEY$ = ""
END
