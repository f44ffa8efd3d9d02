# greet
def greet(name):
    n = 42
    return "hi " + name
