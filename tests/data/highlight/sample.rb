# greet
def greet(name)
  n = 42
  "hi #{name}"
end
