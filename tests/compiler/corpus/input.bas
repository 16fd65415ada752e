' INPUT with a prompt into a string and a number, several values in one
' INPUT, and LINE INPUT with its commas kept.
INPUT "Name"; who$
INPUT "Age", age%
INPUT a, b
LINE INPUT "Line: "; whole$
PRINT who$; age% + 1; a + b
PRINT "["; whole$; "]"
'< Ada
'< 36
'< 1.5, 2
'< one, two
'> Name? Ada
'> Age36
'> ? 1.5, 2
'> Line: one, two
'> Ada 37  3.5
'> [one, two]
