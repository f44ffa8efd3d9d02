# greet
n <- 42
if (n > 1) print("hi")
