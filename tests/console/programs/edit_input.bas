' INPUT and LINE INPUT on the full screen, with the editor's keys.
INPUT "Number"; n
PRINT "got"; n
LINE INPUT "Text: "; t$
PRINT "text ["; t$; "]"
END
