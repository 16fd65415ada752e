' Chat: two windows talking over TCP/IP on this machine.
'
' Run it twice. The first copy finds nobody on the port and waits there
' as the host; the second connects to it. Type a line and press Enter to
' send it; Esc leaves. An argument picks the port (5150 by default), and
' a second one, HOST or CLIENT, the part to play:
'
'     ferix run chat.bas 5151
'     ferix run chat.bas 5151 HOST
'
' Each line travels as its text and a line feed. Leaving sends CHR$(4)
' on a line of its own, so the other side knows: a host then waits for
' the next partner; a guest whose host has gone can only leave too.

DEFINT A-Z
DECLARE SUB add_line (text$)
DECLARE SUB show_input ()
DECLARE SUB status (text$)

CONST FIRSTROW = 3, LASTROW = 22, COLUMNS = 78, LONGEST = 60
DIM SHARED history$(FIRSTROW TO LASTROW), shade(FIRSTROW TO LASTROW)
DIM SHARED typed$

nl$ = CHR$(10)
' The arguments, word by word: a port number, HOST or CLIENT.
port$ = "5150"
wanted$ = ""
arguments$ = UCASE$(COMMAND$) + " "
DO WHILE LTRIM$(arguments$) <> ""
    arguments$ = LTRIM$(arguments$)
    gap = INSTR(arguments$, " ")
    word$ = LEFT$(arguments$, gap - 1)
    arguments$ = MID$(arguments$, gap + 1)
    IF word$ = "HOST" OR word$ = "CLIENT" THEN
        wanted$ = word$
    ELSEIF VAL(word$) >= 1 AND VAL(word$) <= 65535 THEN
        port$ = LTRIM$(STR$(INT(VAL(word$))))
    END IF
LOOP

' The screen: a title bar, the conversation, a rule, the line being
' typed and a status row.
CLS
COLOR 15, 1
LOCATE 1, 1: PRINT SPACE$(80);
LOCATE 1, 3: PRINT "CHAT over TCP/IP, port "; port$;
COLOR 7, 0
LOCATE LASTROW + 1, 1: PRINT STRING$(80, 196);
show_input

findpartner:
' A host already on the port, or become the host. Two copies started at
' the same moment may both miss the other's host: the one whose OPENHOST
' fails (the other took the port) tries the client again.
link& = 0
DO
    ' (A host keeps its port: it must not connect to itself.)
    IF wanted$ <> "HOST" AND host& = 0 THEN link& = OPENCLIENT("TCP/IP:" + port$ + ":127.0.0.1")
    IF link& THEN EXIT DO
    IF wanted$ <> "CLIENT" AND host& = 0 THEN host& = OPENHOST("TCP/IP:" + port$)
    IF host& THEN EXIT DO
    status "Looking for a partner on port " + port$ + "...   (Esc leaves)"
    IF INKEY$ = CHR$(27) THEN END
    LIMIT_RATE 4
LOOP

IF link& = 0 THEN
    status "Waiting for a partner on port " + port$ + "...   (Esc leaves)"
    DO
        link& = OPENCONNECTION(host&)
        IF INKEY$ = CHR$(27) THEN END
        LIMIT_RATE 20
    LOOP UNTIL link&
    role$ = "host"
ELSE
    role$ = "guest"
END IF
add_line "*** Connected: you are the " + role$ + "."
status "Enter sends, Backspace rubs out, Esc leaves."
inbox$ = ""

' One pass: the keys typed since the last one, then whatever has
' arrived. LIMIT_RATE keeps the loop to 30 passes a second, so an idle
' chat costs next to nothing; the keyboard buffer holds the keys between.
DO
    DO
        k$ = INKEY$
        SELECT CASE k$
        CASE ""
            EXIT DO
        CASE CHR$(13)
            IF typed$ <> "" THEN
                message$ = typed$ + nl$
                PUT #link&, , message$
                add_line "You: " + typed$
                typed$ = ""
                show_input
            END IF
        CASE CHR$(8)
            IF LEN(typed$) THEN typed$ = LEFT$(typed$, LEN(typed$) - 1): show_input
        CASE CHR$(27)
            message$ = CHR$(4) + nl$
            PUT #link&, , message$
            CLOSE #link&
            END
        CASE " " TO "~"
            IF LEN(typed$) < LONGEST THEN typed$ = typed$ + k$: show_input
        END SELECT
    LOOP

    GET #link&, , part$
    inbox$ = inbox$ + part$
    newline = INSTR(inbox$, nl$)
    DO WHILE newline
        message$ = LEFT$(inbox$, newline - 1)
        inbox$ = MID$(inbox$, newline + 1)
        IF message$ = CHR$(4) THEN
            add_line "*** Your partner has left."
            CLOSE #link&
            ' A host takes the next partner. A guest stays put: its host's
            ' port stays taken until that program has ended.
            IF role$ = "host" THEN GOTO findpartner
            status "Esc leaves."
            DO
                LIMIT_RATE 10
            LOOP UNTIL INKEY$ = CHR$(27)
            END
        END IF
        add_line "Partner: " + message$
        newline = INSTR(inbox$, nl$)
    LOOP
    LIMIT_RATE 30
LOOP

' A line at the bottom of the conversation; the older ones move up. A
' line too long for the window goes on over the next rows. Your lines
' are cyan, your partner's white, news from the chat itself green.
SUB add_line (text$)
    IF LEFT$(text$, 4) = "You:" THEN
        colour = 11
    ELSEIF LEFT$(text$, 3) = "***" THEN
        colour = 10
    ELSE
        colour = 15
    END IF
    rest$ = text$
    DO
        FOR r = FIRSTROW TO LASTROW - 1
            history$(r) = history$(r + 1)
            shade(r) = shade(r + 1)
        NEXT
        history$(LASTROW) = LEFT$(rest$, COLUMNS)
        shade(LASTROW) = colour
        rest$ = MID$(rest$, COLUMNS + 1)
        IF rest$ <> "" THEN rest$ = "  " + rest$
    LOOP WHILE rest$ <> ""
    FOR r = FIRSTROW TO LASTROW
        COLOR shade(r), 0
        LOCATE r, 2: PRINT history$(r); SPACE$(COLUMNS - LEN(history$(r)));
    NEXT
    COLOR 7, 0
    show_input
END SUB

' The line being typed, with a cursor mark after it.
SUB show_input
    COLOR 14, 0
    LOCATE LASTROW + 2, 2: PRINT "> "; typed$; "_"; SPACE$(COLUMNS - 3 - LEN(typed$));
    COLOR 7, 0
END SUB

SUB status (text$)
    COLOR 0, 7
    LOCATE 25, 1: PRINT " "; LEFT$(text$, 77); SPACE$(78 - LEN(LEFT$(text$, 77)));
    COLOR 7, 0
END SUB
