-- greet
class HELLO
feature
  n: INTEGER = 42
  s: STRING = "hi"
end
