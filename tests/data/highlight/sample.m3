(* hello *)
MODULE Main;
VAR n: INTEGER := 42;
BEGIN
  IO.Put("hi");
END Main.
