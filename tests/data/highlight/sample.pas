program Hello;
{ greet }
var n: Integer;
begin
  n := 42;
  WriteLn('hi');
end.
