' The file-system statements: MKDIR, CHDIR, NAME (also into another
' folder), KILL of a pattern, FILES of a pattern and RMDIR. FILES names
' the current folder first and the free space last; both differ from
' run to run, so the listing routine writes over them. Names show as the
' host keeps them.
ON ERROR GOTO failed
MKDIR "box"
CHDIR "box"
OPEN "one.dat" FOR OUTPUT AS #1: PRINT #1, "1": CLOSE #1
OPEN "two.dat" FOR OUTPUT AS #1: PRINT #1, "22": CLOSE #1
OPEN "keep.txt" FOR OUTPUT AS #1: PRINT #1, "kept": CLOSE #1
MKDIR "inner.dat"
NAME "two.dat" AS "three.dat"
pattern$ = "three.dat": GOSUB listing
pattern$ = "inner.dat": GOSUB listing
pattern$ = "keep.*": GOSUB listing

' KILL deletes the files that match and leaves the folder.
KILL "*.dat"
OPEN "one.dat" FOR INPUT AS #1
OPEN "three.dat" FOR INPUT AS #1
KILL "inner.*"
RMDIR "inner.dat"
KILL "*.dat"
PRINT

NAME "keep.txt" AS "../moved.txt"
CHDIR ".."
RMDIR "box"
OPEN "moved.txt" FOR INPUT AS #1
LINE INPUT #1, l$
PRINT l$; LOF(1)
CLOSE #1
MKDIR "box/deep"
END

listing:
top = CSRLIN
FILES pattern$
below = CSRLIN
LOCATE top, 1: PRINT "(folder)"; SPACE$(70)
LOCATE below - 1, 1: PRINT "(free space)"; SPACE$(60)
RETURN

failed:
PRINT ERR;
RESUME NEXT
'> (folder)
'> three   .dat
'> (free space)
'> (folder)
'> inner   .dat<DIR>
'> (free space)
'> (folder)
'> keep    .txt
'> (free space)
'>  53  53  53  53
'> kept 6
'>  76
