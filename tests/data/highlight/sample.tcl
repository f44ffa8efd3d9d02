# greet
set n 42
puts "hi $n"
proc f {} { return 1 }
