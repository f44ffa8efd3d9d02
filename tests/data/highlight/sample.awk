# sum
BEGIN { n = 42 }
{ print "hi", $1 }
