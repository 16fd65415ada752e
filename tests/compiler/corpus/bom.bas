' A UTF-8 byte-order mark before the first line is no part of it.
PRINT "bom"
'> bom
