' Address book: names, phone numbers and towns kept in a RANDOM file.
'
' Every entry is one 50-byte record of address.dat, in the current
' folder. FIELD lays three strings over the record buffer; LSET fills
' them before PUT writes a record, and GET reads one back into them.
' The number of entries is the file's length divided by the record
' length, so the file needs no header and survives any number of runs.
DEFINT A-Z
CONST RECLEN = 50
CONST PAGEROWS = 15

OPEN "address.dat" FOR RANDOM AS #1 LEN = RECLEN
FIELD #1, 20 AS person$, 15 AS phonefield$, 15 AS townfield$

DO
    ShowMenu
    LINE INPUT choice$
    SELECT CASE LTRIM$(RTRIM$(choice$))
    CASE "1": AddEntry
    CASE "2": ListEntries
    CASE "3": FindEntries
    CASE "4": EditEntry
    CASE "5", "Q", "q": EXIT DO
    END SELECT
LOOP

CLOSE #1
CLS
PRINT "Goodbye. The address book is kept in address.dat."
END

' The number of entries: whole records in the file.
FUNCTION EntryCount
    EntryCount = LOF(1) \ RECLEN
END FUNCTION

SUB ShowMenu
    CLS
    COLOR 14
    PRINT " ADDRESS BOOK";
    COLOR 7
    PRINT CountText$(EntryCount)
    PRINT " "; STRING$(60, "-")
    PRINT
    PRINT "   1  Add an entry"
    PRINT "   2  List all entries"
    PRINT "   3  Find by name"
    PRINT "   4  Edit an entry"
    PRINT "   5  Quit"
    PRINT
    PRINT " Choice: ";
END SUB

' The entry count, right-aligned after the title.
FUNCTION CountText$ (n)
    IF n = 1 THEN t$ = "1 entry" ELSE t$ = LTRIM$(STR$(n)) + " entries"
    CountText$ = SPACE$(48 - LEN(t$)) + t$
END FUNCTION

' Asks for a line after a prompt; an empty answer keeps old$.
FUNCTION Ask$ (prompt$, old$)
    PRINT prompt$;
    IF LEN(old$) THEN PRINT "["; old$; "] ";
    LINE INPUT answer$
    answer$ = LTRIM$(RTRIM$(answer$))
    IF answer$ = "" THEN Ask$ = old$ ELSE Ask$ = answer$
END FUNCTION

SUB AddEntry
    SHARED person$, phonefield$, townfield$
    CLS
    PRINT " NEW ENTRY"
    PRINT
    who$ = Ask$(" Name:  ", "")
    IF who$ = "" THEN EXIT SUB
    phone$ = Ask$(" Phone: ", "")
    town$ = Ask$(" Town:  ", "")
    LSET person$ = who$
    LSET phonefield$ = phone$
    LSET townfield$ = town$
    PUT #1, EntryCount + 1
END SUB

SUB ListHeading
    PRINT "  No. Name                 Phone           Town"
    PRINT "  --- -------------------- --------------- ---------------"
END SUB

' One entry as a row of the list.
SUB ShowEntry (number)
    SHARED person$, phonefield$, townfield$
    PRINT USING "  ###"; number;
    PRINT " "; person$; " "; phonefield$; " "; townfield$
END SUB

SUB WaitForEnter
    PRINT
    PRINT " Press Enter to go back to the menu.";
    LINE INPUT dummy$
END SUB

SUB ListEntries
    CLS
    total = EntryCount
    PRINT " ALL ENTRIES"
    PRINT
    IF total = 0 THEN
        PRINT " The book is empty: choose 1 to add an entry."
    ELSE
        ListHeading
        FOR i = 1 TO total
            GET #1, i
            ShowEntry i
            IF i MOD PAGEROWS = 0 AND i < total THEN
                PRINT " More: press Enter.";
                LINE INPUT dummy$
                CLS
                ListHeading
            END IF
        NEXT
    END IF
    WaitForEnter
END SUB

SUB FindEntries
    SHARED person$
    CLS
    PRINT " FIND"
    PRINT
    wanted$ = UCASE$(Ask$(" Part of the name: ", ""))
    PRINT
    found = 0
    IF wanted$ <> "" THEN
        FOR i = 1 TO EntryCount
            GET #1, i
            IF INSTR(UCASE$(person$), wanted$) > 0 THEN
                IF found = 0 THEN ListHeading
                ShowEntry i
                found = found + 1
            END IF
        NEXT
    END IF
    IF found = 0 THEN PRINT " No entry matches."
    WaitForEnter
END SUB

SUB EditEntry
    SHARED person$, phonefield$, townfield$
    CLS
    PRINT " EDIT"
    PRINT
    total = EntryCount
    IF total = 0 THEN
        PRINT " The book is empty."
        WaitForEnter
        EXIT SUB
    END IF
    wanted# = VAL(Ask$(" Entry number (1 to" + STR$(total) + "): ", ""))
    IF wanted# < 1 OR wanted# > total THEN
        PRINT " There is no such entry."
        WaitForEnter
        EXIT SUB
    END IF
    number = wanted#
    GET #1, number
    ' The field strings change with the buffer: keep copies to offer.
    who$ = RTRIM$(person$)
    phone$ = RTRIM$(phonefield$)
    town$ = RTRIM$(townfield$)
    PRINT " Enter keeps what is in brackets."
    who$ = Ask$(" Name:  ", who$)
    phone$ = Ask$(" Phone: ", phone$)
    town$ = Ask$(" Town:  ", town$)
    LSET person$ = who$
    LSET phonefield$ = phone$
    LSET townfield$ = town$
    PUT #1, number
    PRINT
    PRINT " Entry"; number; "saved."
    WaitForEnter
END SUB
