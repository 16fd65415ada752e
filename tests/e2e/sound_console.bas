' Sound from a console program, chosen by the word on the command line.
SELECT CASE COMMAND$
CASE "quiet"
    ' Asks about the music and sets a trap, but makes no sound.
    ON PLAY(1) GOSUB Never
    PLAY ON
    PRINT "no music queued:"; PLAY(0)
    PLAY OFF
CASE "tune"
    PLAY "MB T255 L16 O3 C E G > C"
    PRINT "queued"; PLAY(0)
CASE "bad"
    ON ERROR GOTO Failed
    PLAY "T255 L32 O3 C D ZZ E"
    PRINT "after the bad string"
CASE "unhandled"
    PLAY "T255 L32 O3 C D ZZ E"
    PRINT "not reached"
END SELECT
END

Failed:
    PRINT "error"; ERR
    RESUME NEXT

Never:
    PRINT "never"
    RETURN
