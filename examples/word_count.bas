' Word count: lines, words and characters of a text file, and the words
' it uses most, shown on the screen and written to a report file.
'
'   ferix run word_count.bas story.txt
'
' Without a file name on the command line it asks for one. A word is a
' run of letters, digits and apostrophes ("cat's" is one word); words are
' counted without regard to capitals. Characters are those of the lines,
' without their line ends. The report goes beside the text, under its
' name with the extension .rpt (story.rpt for story.txt).
DEFINT A-Z
CONST MAXWORDS = 2000
CONST SHOWN = 5
DIM SHARED words$(1 TO MAXWORDS), uses(1 TO MAXWORDS)
DIM SHARED distinct

ON ERROR GOTO cannot_open
source$ = LTRIM$(RTRIM$(COMMAND$))
DO
    IF source$ = "" THEN
        PRINT "File to count: ";
        LINE INPUT source$
        source$ = LTRIM$(RTRIM$(source$))
        IF source$ = "" THEN END
    END IF
    opened = -1
    OPEN source$ FOR INPUT AS #1
    IF NOT opened THEN source$ = ""
LOOP UNTIL opened
ON ERROR GOTO 0

' Read the text a line at a time.
lines& = 0: total& = 0: characters& = 0
DO UNTIL EOF(1)
    LINE INPUT #1, text$
    lines& = lines& + 1
    characters& = characters& + LEN(text$)
    total& = total& + CountWords&(text$)
LOOP
CLOSE #1

' The report file: the text's name with the extension .rpt.
dot = 0
FOR i = LEN(source$) TO 1 STEP -1
    c$ = MID$(source$, i, 1)
    IF c$ = "." THEN dot = i: EXIT FOR
    IF c$ = "/" OR c$ = "\" THEN EXIT FOR
NEXT
IF dot > 1 THEN reportname$ = LEFT$(source$, dot - 1) ELSE reportname$ = source$
reportname$ = reportname$ + ".rpt"

CLS
COLOR 14
PRINT "Word count of "; source$
COLOR 7
PRINT
OPEN reportname$ FOR OUTPUT AS #2
PRINT #2, "Word count of "; source$
PRINT #2,
Report "Lines:", lines&
Report "Words:", total&
Report "Characters:", characters&
Report "Distinct words:", CLNG(distinct)
PRINT
PRINT #2,
PRINT "Most frequent words:"
PRINT #2, "Most frequent words:"
ShowTopWords
CLOSE #2
PRINT
PRINT "Report written to "; reportname$
END

cannot_open:
PRINT "Cannot open "; source$; " (error"; ERR; ")"
opened = 0
RESUME NEXT

' One figure of the report, on the screen and in the file.
SUB Report (label$, value&)
    PRINT USING "\              \#########"; label$; value&
    PRINT #2, USING "\              \#########"; label$; value&
END SUB

' Counts the words of one line and adds each to the table.
FUNCTION CountWords& (text$)
    n& = 0
    start = 0
    FOR i = 1 TO LEN(text$) + 1
        IF i <= LEN(text$) THEN c$ = MID$(text$, i, 1) ELSE c$ = " "
        inword = (c$ >= "A" AND c$ <= "Z") OR (c$ >= "a" AND c$ <= "z") OR (c$ >= "0" AND c$ <= "9") OR c$ = "'"
        IF inword THEN
            IF start = 0 THEN start = i
        ELSEIF start > 0 THEN
            AddWord LCASE$(MID$(text$, start, i - start))
            n& = n& + 1
            start = 0
        END IF
    NEXT
    CountWords& = n&
END FUNCTION

' Finds the word in the table or adds it; a full table counts no new words.
SUB AddWord (w$)
    FOR k = 1 TO distinct
        IF words$(k) = w$ THEN uses(k) = uses(k) + 1: EXIT SUB
    NEXT
    IF distinct < MAXWORDS THEN
        distinct = distinct + 1
        words$(distinct) = w$
        uses(distinct) = 1
    END IF
END SUB

' The most used words, most uses first; words used equally often in
' alphabetical order.
SUB ShowTopWords
    DIM taken(1 TO MAXWORDS)
    FOR place = 1 TO SHOWN
        best = 0
        FOR k = 1 TO distinct
            IF taken(k) = 0 THEN
                IF best = 0 THEN
                    best = k
                ELSEIF uses(k) > uses(best) OR (uses(k) = uses(best) AND words$(k) < words$(best)) THEN
                    best = k
                END IF
            END IF
        NEXT
        IF best = 0 THEN EXIT FOR
        taken(best) = -1
        PRINT USING "  #. \                  \ ####"; place; words$(best); uses(best)
        PRINT #2, USING "  #. \                  \ ####"; place; words$(best); uses(best)
    NEXT
END SUB
