' WORDS.BAS - which words a text uses most (1993). Writes the text to a
' file first, then reads it back line by line.
DEFINT A-Z
DIM word$(100), count(100)
OPEN "TEXT.TXT" FOR OUTPUT AS #1
DO
    READ l$
    IF l$ = "*" THEN EXIT DO
    PRINT #1, l$
LOOP
CLOSE #1
OPEN "TEXT.TXT" FOR INPUT AS #1
words = 0: total = 0
DO UNTIL EOF(1)
    LINE INPUT #1, l$
    l$ = LCASE$(l$) + " "
    w$ = ""
    FOR i = 1 TO LEN(l$)
        c$ = MID$(l$, i, 1)
        IF c$ >= "a" AND c$ <= "z" THEN
            w$ = w$ + c$
        ELSEIF w$ <> "" THEN
            total = total + 1
            FOR k = 1 TO words
                IF word$(k) = w$ THEN count(k) = count(k) + 1: EXIT FOR
            NEXT
            IF k > words THEN words = words + 1: word$(words) = w$: count(words) = 1
            w$ = ""
        END IF
    NEXT
LOOP
CLOSE #1
' most used first, then in alphabetical order
FOR a = 1 TO words - 1: FOR b = a + 1 TO words
    IF count(b) > count(a) OR (count(b) = count(a) AND word$(b) < word$(a)) THEN
        SWAP count(a), count(b): SWAP word$(a), word$(b)
    END IF
NEXT b, a
PRINT total; "words,"; words; "different"
FOR k = 1 TO 5
    PRINT USING "\      \ ### ##.#%"; word$(k); count(k); 100 * count(k) / total
NEXT
DATA "The cat sat on the mat."
DATA "The dog sat on the log, and the cat ran."
DATA "A cat, a dog: the end."
DATA "*"
'>  22 words, 11 different
'> the        6 27.3%
'> cat        3 13.6%
'> a          2  9.1%
'> dog        2  9.1%
'> on         2  9.1%
