' Music box: "Lantern Waltz", a tune written for Ferix, played in the
' background while the screen follows along. ON PLAY(2) GOSUB queues the
' next phrase whenever the music is down to its last note, so the program
' never waits for the music and the music never waits for the program.
' Any key stops it. A tempo from 32 to 255 on the command line plays it
' faster or slower (ferix run examples/music_box.bas 200).
DEFINT A-Z
DIM tune$(1 TO 8)
FOR i = 1 TO 8
    READ tune$(i)
NEXT i
' Eight phrases of six beats: two bars of three, the waltz's step.
DATA "O3 L8 D F# A > D4 < A"
DATA "O3 L8 B > D < B A4 F#"
DATA "O3 L8 G B > D < F#16 A16 > D < F#"
DATA "O3 L8 E4 F#16 G16 A4."
DATA "O3 L8 D F# A > D4 E"
DATA "O4 L8 F#4 E16 D16 C#4 < A"
DATA "O3 L8 G B > D C#4 < A"
DATA "O3 L8 D4 < A > D4."

tempo = 100
IF LEN(COMMAND$) > 0 THEN tempo = VAL(COMMAND$)
IF tempo < 32 OR tempo > 255 THEN tempo = 100

CLS
PRINT "Ferix music box"
PRINT "Lantern Waltz at"; tempo; "beats a minute. Any key stops it."
PRINT

' Music in the background (MB), its tempo passed through VARPTR$ as a
' program of the time would, and each phrase played from a variable with
' X and VARPTR$.
PLAY "MB MN T=" + VARPTR$(tempo)
played = 0
ON PLAY(2) GOSUB NextPhrase
PLAY ON
GOSUB NextPhrase

' Ten looks a second at how far the music has got.
DO
    GOSUB ShowProgress
    limit_rate 10
    key$ = INKEY$
LOOP UNTIL key$ <> "" OR (played = 8 AND PLAY(0) = 0)

PLAY OFF
GOSUB ShowProgress
IF key$ <> "" THEN
    SOUND 37, 0
    LOCATE 8, 1
    PRINT "Stopped."
ELSE
    LOCATE 8, 1
    PRINT "The tune is over."
END IF
END

ShowProgress:
    LOCATE 4, 1
    PRINT "Phrase"; played; "of 8, notes queued:"; PLAY(0); " "
    LOCATE 6, 1
    PRINT STRING$(played * 6, CHR$(14)); " "
    RETURN

NextPhrase:
    IF played < 8 THEN
        played = played + 1
        phrase$ = tune$(played)
        PLAY "X" + VARPTR$(phrase$)
    END IF
    RETURN
