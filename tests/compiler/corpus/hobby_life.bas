' LIFE.BAS - Conway's game of life on a 12 by 8 field that wraps round (1987)
DEFINT A-Z
CONST W = 12, H = 8
DIM cell(W - 1, H - 1), nxt(W - 1, H - 1)
FOR y = 0 TO H - 1
    READ row$
    FOR x = 0 TO W - 1
        IF MID$(row$, x + 1, 1) = "O" THEN cell(x, y) = 1
    NEXT
NEXT
FOR gen = 1 TO 5
    FOR y = 0 TO H - 1: FOR x = 0 TO W - 1
        n = 0
        FOR dy = -1 TO 1: FOR dx = -1 TO 1
            IF dx OR dy THEN n = n + cell((x + dx + W) MOD W, (y + dy + H) MOD H)
        NEXT dx, dy
        IF n = 3 OR (n = 2 AND cell(x, y) = 1) THEN nxt(x, y) = 1 ELSE nxt(x, y) = 0
    NEXT x, y
    alive = 0
    FOR y = 0 TO H - 1: FOR x = 0 TO W - 1
        cell(x, y) = nxt(x, y): alive = alive + cell(x, y)
    NEXT x, y
NEXT gen
FOR y = 0 TO H - 1
    l$ = ""
    FOR x = 0 TO W - 1
        IF cell(x, y) THEN l$ = l$ + "O" ELSE l$ = l$ + "."
    NEXT
    PRINT l$
NEXT
PRINT "Generation 5:"; alive; "alive"
DATA ".O..........", "..O.........", "OOO.........", "............"
DATA ".......OOO..", "............", "............", "............"
'> ............
'> ............
'> .O.O........
'> ..OO....O...
'> ..O.....O...
'> ........O...
'> ............
'> ............
'> Generation 5: 8 alive
