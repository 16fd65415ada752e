' FILES in a folder of known files: rows of names as on the screen.
CHDIR ENVIRON$("CONSOLE_FIXTURE")
FILES
FILES "*.txt"
PRINT "listed"
