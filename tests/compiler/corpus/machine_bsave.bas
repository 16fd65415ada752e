' BSAVE and BLOAD: a SCREEN 13 picture saved from its segment comes back
' pixel for pixel, a text screen cell for cell, and a memory image written
' by hand in the DOS format (&HFD, segment, offset, length) loads where
' its header says.
SCREEN 13
FOR y = 0 TO 199 STEP 7
    LINE (0, y)-(319, 199 - y), (y MOD 15) + 1
NEXT
CIRCLE (160, 100), 60, 14
PAINT (160, 100), 4, 14
before& = 0
FOR y = 0 TO 199: FOR x = 0 TO 319 STEP 3
    before& = before& + POINT(x, y) * (x MOD 7 + 1)
NEXT: NEXT
DEF SEG = &HA000
BSAVE "PICTURE.BSV", 0, 64000
CLS
cleared& = 0
FOR y = 0 TO 199: FOR x = 0 TO 319 STEP 3: cleared& = cleared& + POINT(x, y): NEXT: NEXT
BLOAD "PICTURE.BSV"
after& = 0
FOR y = 0 TO 199: FOR x = 0 TO 319 STEP 3
    after& = after& + POINT(x, y) * (x MOD 7 + 1)
NEXT: NEXT
DEF SEG
SCREEN 0: WIDTH 80, 25: COLOR 7, 0: CLS
PRINT "THE FIRST LINE OF THE SAVED SCREEN"
COLOR 14, 1: PRINT "A SECOND ONE IN COLOUR": COLOR 7, 0
DEF SEG = &HB800
BSAVE "TEXT.BSV", 0, 4000
CLS
BLOAD "TEXT.BSV", 0
shade = PEEK(2 * 80 + 1)
DEF SEG
LOCATE 3, 1
PRINT "same picture"; before& = after&; before& > 0; "cleared"; cleared&; "shade"; shade
OPEN "HAND.BIN" FOR BINARY AS #1
h$ = CHR$(&HFD) + MKI$(&H7000) + MKI$(&H10) + MKI$(5) + "HELLO"
PUT #1, 1, h$
CLOSE #1
BLOAD "HAND.BIN"
DEF SEG = &H7000
FOR i = 0 TO 4: PRINT CHR$(PEEK(&H10 + i)); : NEXT: PRINT
DEF SEG
OPEN "PICTURE.BSV" FOR BINARY AS #1: PRINT "size"; LOF(1): CLOSE #1
'> THE FIRST LINE OF THE SAVED SCREEN
'> A SECOND ONE IN COLOUR
'> same picture-1 -1 cleared 0 shade 30
'> HELLO
'> size 64007
