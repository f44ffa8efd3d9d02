(* greet *)
val n = 42
fun greet name = "hi " ^ name
