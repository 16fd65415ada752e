' CAVE.BAS - a very small adventure: find the lamp, leave by the shaft (1991)
DEFINT A-Z
DIM room$(1 TO 4), exits(1 TO 4, 1 TO 4)      ' exits: N, S, E, W
FOR r = 1 TO 4
    READ room$(r)
    FOR d = 1 TO 4: READ exits(r, d): NEXT
NEXT
here = 1: lamp = 0: turns = 0
DO
    PRINT room$(here)
    IF here = 3 AND NOT lamp THEN PRINT "A brass lamp lies here."
    LINE INPUT "> "; cmd$
    cmd$ = UCASE$(LTRIM$(RTRIM$(cmd$)))
    turns = turns + 1
    SELECT CASE cmd$
        CASE "N", "S", "E", "W"
            d = INSTR("NSEW", cmd$)
            IF exits(here, d) THEN
                IF exits(here, d) = 4 AND NOT lamp THEN PRINT "It is too dark to climb." ELSE here = exits(here, d)
            ELSE
                PRINT "You can't go that way."
            END IF
        CASE "TAKE LAMP", "GET LAMP"
            IF here = 3 AND NOT lamp THEN lamp = -1: PRINT "Taken." ELSE PRINT "No lamp here."
        CASE ELSE
            PRINT "I don't know how to "; LCASE$(cmd$); "."
    END SELECT
LOOP UNTIL here = 4
PRINT room$(4); " You escaped in"; turns; "turns."
DATA "Cave mouth.", 0, 2, 0, 0
DATA "Dark hall.", 1, 0, 3, 4
DATA "Side room.", 0, 0, 0, 2
DATA "Top of the shaft, daylight!", 0, 0, 0, 0
'< s
'< w
'< e
'< dance
'< take lamp
'< w
'< w
'> Cave mouth.
'> > s
'> Dark hall.
'> > w
'> It is too dark to climb.
'> Dark hall.
'> > e
'> Side room.
'> A brass lamp lies here.
'> > dance
'> I don't know how to dance.
'> Side room.
'> A brass lamp lies here.
'> > take lamp
'> Taken.
'> Side room.
'> > w
'> Dark hall.
'> > w
'> Top of the shaft, daylight! You escaped in 7 turns.
