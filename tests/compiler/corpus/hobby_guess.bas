' GUESS.BAS - guess my number, seven tries (1992)
DEFINT A-Z
RANDOMIZE 42
secret = INT(RND * 100) + 1
PRINT "I'm thinking of a number between 1 and 100."
tries = 0
DO
    tries = tries + 1
    INPUT "Your guess"; g
    IF g < secret THEN PRINT "Too low!"
    IF g > secret THEN PRINT "Too high!"
LOOP UNTIL g = secret OR tries = 7
IF g = secret THEN PRINT "You got it in"; tries; "tries!" ELSE PRINT "It was"; secret
'< 50
'< 25
'< 37
'< 31
'< 34
'> I'm thinking of a number between 1 and 100.
'> Your guess? 50
'> Too high!
'> Your guess? 25
'> Too low!
'> Your guess? 37
'> Too high!
'> Your guess? 31
'> Too low!
'> Your guess? 34
'> You got it in 5 tries!
