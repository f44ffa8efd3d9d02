// show a value
FUNCTION Main()
   LOCAL n := 10
   QOut( "hello" )
RETURN NIL
